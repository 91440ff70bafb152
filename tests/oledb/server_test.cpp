// What only the server backend has: its own types, sessions it can lose, and connection strings.

#include "backend_fixture.h"

class Server : public BackendTest {};
INSTANTIATE_TEST_SUITE_P(Backends, Server, ::testing::Values(Backend::kPostgres), BackendName);

TEST_P(Server, ServerTypesArriveAsTheSqliteSideWouldGiveThem) {
    auto result = Direct(
        "SELECT 7::int2, -8::int4, 9223372036854775807::int8, 12345678901234567.89::numeric, 0.1::float8, "
        "1.1::float4, true, false, DATE '2024-01-31', TIMESTAMP '2024-01-31 12:34:56', 'ab'::char(4), "
        "'Щи'::varchar(9), '\\x00ff41'::bytea, NULL::int4");
    ASSERT_TRUE(result.GetRow(0)) << LastError();
    const std::vector<std::string> want = {"7", "-8", "9223372036854775807", "12345678901234567.89", "0.1", "1.1",
                                           "1", "0", "2024-01-31", "2024-01-31 12:34:56", "ab  ", "Щи"};
    for (std::size_t c = 0; c < want.size(); ++c) {
        CValue v;
        ASSERT_TRUE(result.GetFieldValue(static_cast<int>(c), v)) << c;
        EXPECT_EQ(v.GetKind(), c < 8 ? CValue::Kind::Number : CValue::Kind::String) << c;
        EXPECT_EQ(Utf8(v), want[c]) << c;
    }
    CValue bytes, null;
    ASSERT_TRUE(result.GetFieldValue(12, bytes));
    // As SQLite's blobs: the bytes read as a UTF-8 text, so a stray 0xFF shows as '?'.
    EXPECT_EQ(bytes.GetString().view(), std::string_view("\0?A", 3));
    ASSERT_TRUE(result.GetFieldValue(13, null));
    EXPECT_EQ(null.GetKind(), CValue::Kind::Empty);
}

TEST_P(Server, NumbersTheHostCannotHoldAreRefusedNeverReplaced) {
    auto result = Direct("SELECT 'NaN'::numeric, 'Infinity'::float8, 1");
    ASSERT_TRUE(result.GetRow(0)) << LastError();
    CValue v;
    v = 5L;
    EXPECT_FALSE(result.GetFieldValue(0, v));
    EXPECT_EQ(v.GetString(), "5");  // untouched
    EXPECT_EQ(LastError(), "Ошибка базы данных: значение поля \"numeric\" не умещается в число: NaN");
    EXPECT_FALSE(result.GetFieldValue(1, v));
    EXPECT_EQ(LastError(), "Ошибка базы данных: значение поля \"float8\" не умещается в число: inf");
    EXPECT_TRUE(result.GetFieldValue(2, v));
}

TEST_P(Server, ParametersTakeTheirTypeFromWhereTheyStand) {
    Exec("CREATE TABLE p(n int4, d date, amount numeric)");
    CValue n, d, amount;
    n = 41L;
    d = "2024-02-29";
    amount = CNumeric::Parse("0.30000000000000000001");
    command_.SetTextParam("n", n);
    command_.SetTextParam("d", d);
    command_.SetTextParam("amount", amount);
    ASSERT_TRUE(Direct("INSERT INTO p VALUES (:n + 1, :d, :amount)").IsValid()) << LastError();
    EXPECT_EQ(Scalar("SELECT d + 1 FROM p"), "2024-03-01");
    command_.SetTextParam("n", n);
    EXPECT_EQ(Scalar("SELECT amount FROM p WHERE n = :n + 1"), "0.30000000000000000001");  // exact
    command_.SetTextParam("n", n);
    EXPECT_EQ(Scalar("SELECT substr('abcdef', :n - 38, 2)"), "cd");
    // Where the place gives no type, the value's own type serves.
    command_.SetTextParam("n", n);
    EXPECT_EQ(Scalar("SELECT :n"), "41");
    command_.SetTextParam("d", d);
    EXPECT_EQ(Scalar("SELECT :d IS NULL"), "0");
    // A numbered parameter written in the text takes the value set under its number, typed alike.
    command_.SetTextParam("1", d);
    command_.SetTextParam("n", n);
    EXPECT_EQ(Scalar("SELECT ($1::date + 1)::text || :n"), "2024-03-0141");
}

TEST_P(Server, TextThatTheServerCannotStoreIsRefusedNotCut) {
    CValue text;
    text = "";
    text.m_String = CString(std::string_view("a\0b", 3));
    command_.SetTextParam("t", text);
    EXPECT_FALSE(Direct("SELECT :t").IsValid());
    EXPECT_EQ(LastError(), "Ошибка базы данных: a text parameter holds a NUL character, which the server cannot store");
}

TEST_P(Server, LostSessionFailsItsStatementAndTheNextOneRunsOnANewSession) {
    Exec("CREATE TABLE t(x int); INSERT INTO t VALUES (1), (2), (3)");
    const std::string pid = Scalar("SELECT pg_backend_pid()");
    auto pass = Sequential("SELECT x FROM t ORDER BY x");
    ASSERT_TRUE(pass.GetNextRow());
    COLEDBData killer;
    ASSERT_TRUE(killer.Open(ConnectionText().c_str()));
    ASSERT_TRUE(killer.Execute(("SELECT pg_terminate_backend(" + pid + ")").c_str())) << LastError();

    host_errors::Clear();
    EXPECT_FALSE(Direct("SELECT count(*) FROM t").IsValid());
    ASSERT_EQ(host_errors::Raised().size(), 1u);
    EXPECT_NE(LastError().find("Ошибка базы данных: "), std::string::npos) << LastError();
    EXPECT_EQ(Scalar("SELECT count(*) FROM t"), "3");  // a new session, the same search path
    EXPECT_NE(Scalar("SELECT pg_backend_pid()"), pid);
}

TEST_P(Server, CopyThroughTheLayerIsRefusedAndTheSessionGoesOn) {
    Exec("CREATE TABLE t(x int)");
    EXPECT_FALSE(data_->Execute("COPY t FROM STDIN"));
    EXPECT_EQ(LastError(), "Ошибка базы данных: COPY is not available through this layer");
    EXPECT_FALSE(Direct("COPY t TO STDOUT").IsValid());
    EXPECT_EQ(Scalar("SELECT count(*) FROM t"), "0");
}

TEST_P(Server, ServerTextThatCannotConnectFailsWithTheReasonKeepsThePreviousConnectionAndMakesNoFile) {
    for (const std::string text : {"postgresql://someone:s3cret@127.0.0.1:1/nowhere", "host=127.0.0.1 port=1 dbname=x"}) {
        host_errors::Clear();
        EXPECT_FALSE(data_->Open(text.c_str())) << text;
        EXPECT_EQ(LastError().rfind("Не удалось открыть базу данных: ", 0), 0u) << LastError();
        EXPECT_NE(LastError().find("refused"), std::string::npos) << LastError();
        EXPECT_EQ(LastError().find("s3cret"), std::string::npos) << "the password is not shown";
        EXPECT_FALSE(std::filesystem::exists(text));
    }
    EXPECT_FALSE(data_->Open("host=127.0.0.1 dbname"));  // libpq's own reading fails
    EXPECT_NE(LastError().find("dbname"), std::string::npos) << LastError();
    EXPECT_TRUE(data_->IsOpen());
    EXPECT_EQ(Scalar("SELECT 1"), "1");
}

TEST_P(Server, StatementWaitingForAnotherSessionsLockGivesUpAfterTwoSecondsAndAGivenTimeoutWins) {
    Exec("CREATE TABLE t(x int); INSERT INTO t VALUES (1)");
    EXPECT_EQ(Scalar("SHOW lock_timeout"), "2s");
    COLEDBData locker;
    ASSERT_TRUE(locker.Open(ConnectionText().c_str())) << LastError();
    ASSERT_TRUE(locker.Execute("BEGIN")) << LastError();
    ASSERT_TRUE(locker.Execute("LOCK TABLE t IN ACCESS EXCLUSIVE MODE")) << LastError();

    host_errors::Clear();
    EXPECT_FALSE(Direct("SELECT count(*) FROM t").IsValid());
    ASSERT_EQ(host_errors::Raised().size(), 1u);
    EXPECT_EQ(LastError(), "Ошибка базы данных: canceling statement due to lock timeout");
    ASSERT_TRUE(locker.Execute("COMMIT")) << LastError();
    EXPECT_EQ(Scalar("SELECT count(*) FROM t"), "1");

    const std::string own_timeout = test_support::WithServerParameters(
        server_, {{"options", "-c search_path=" + schema_ + " -c lock_timeout=250ms"}});
    ASSERT_TRUE(data_->Open(own_timeout.c_str())) << LastError();
    command_ = OleDb::CCommandProxy(data_->CreateCommand());
    EXPECT_EQ(Scalar("SHOW lock_timeout"), "250ms") << "the connection string's own setting";
    EXPECT_EQ(Scalar("SELECT count(*) FROM t"), "1");
}
