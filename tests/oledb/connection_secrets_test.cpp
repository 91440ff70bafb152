// Passwords kept out of messages: each form of connection text, libpq's echoes of it, the texts
// libpq would read short, and the layer's own open errors.

#include <gtest/gtest.h>

#include <string>

#include "platform/oledb/connection_secrets.h"
#include "platform/oledb/oledb.h"
#include "platform/runtime/module.h"
#include "platform/text/cp1251.h"

#ifdef ROWLARK_POSTGRES
#include <libpq-fe.h>
#endif

using oledb_backend::HidePasswords;
using oledb_backend::HidePasswordsIn;
using oledb_backend::MisreadPasswordAdvice;

TEST(ConnectionSecrets, EveryFormOfTextShowsItsPasswordAsStars) {
    const std::pair<const char*, const char*> cases[] = {
        {"host=h password=s3cret dbname=d", "host=h password=*** dbname=d"},
        {"host=h password = 's3 cret\\'s' dbname=d", "host=h password = *** dbname=d"},
        {"host=h PASSWORD=s3cret sslpassword=k3y", "host=h PASSWORD=*** sslpassword=***"},
        {"host=h;password=s3cret", "host=h;password=***"},
        {"postgresql://u:s3cret@h:5432/d", "postgresql://u:***@h:5432/d"},
        {"POSTGRES://u:s3cret%40x@[::1]/d", "POSTGRES://u:***@[::1]/d"},
        {"postgresql://h/d?user=u&password=s3cret&sslmode=off", "postgresql://h/d?user=u&password=***&sslmode=off"},
        {"postgresql://u:s3c/ret@h/d", "postgresql://u:***@h/d"},
        {"Provider=VFPOLEDB;Data Source=x.db;Password=\"s3cret\";Mode=Read",
         "Provider=VFPOLEDB;Data Source=x.db;Password=***;Mode=Read"},
        {"Data Source=x.db; PWD = s3cret", "Data Source=x.db; PWD = ***"},
        {"HOST=h PASSWORD=s3cret", "HOST=h PASSWORD=***"},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(HidePasswords(text), shown) << text;
}

TEST(ConnectionSecrets, TextsWithoutAPasswordStayAsTheyAre) {
    for (const char* text : {"/tmp/goods.db", "Data Source=/tmp/x.db", "postgresql://u@h/d", "postgresql://h/a:b@c", "host=h dbname=d user=u", "/data/a:b@c/x.db",
                             "file:g.db?mode=ro", "passwords.db", "host=h passfile=/p", ""})
        EXPECT_EQ(HidePasswords(text), text) << text;
}

TEST(ConnectionSecrets, MessagesQuotingTheTextOrThePasswordShowStars) {
    EXPECT_EQ(HidePasswordsIn("end of string reached in URI: \"postgresql://u:s3cret@[::1:bad/db\"",
                              "postgresql://u:s3cret@[::1:bad/db"),
              "end of string reached in URI: \"postgresql://u:***@[::1:bad/db\"");
    EXPECT_EQ(HidePasswordsIn("invalid percent-encoded token: \"s3cret%zz\"", "postgresql://u:s3cret%zz@h/d"),
              "invalid percent-encoded token: \"***\"");
    // As libpq reads it: percent-decoded, unquoted, unescaped.
    EXPECT_EQ(HidePasswordsIn("x s3cret@W x", "postgresql://u:s3cret%40W@h/d"), "x *** x");
    EXPECT_EQ(HidePasswordsIn("x it's x", "host=h password='it\\'s'"), "x *** x");
    // A short password only where it is quoted whole: anywhere else it would blot out words.
    EXPECT_EQ(HidePasswordsIn("no route to \"pw\" at host", "host=host password=pw"), "no route to \"***\" at host");
    EXPECT_EQ(HidePasswordsIn("could not connect", "host=h password=o"), "could not connect");
    EXPECT_EQ(HidePasswordsIn("no such database file: Data Source=x.db;Password=s3cret",
                              "Data Source=x.db;Password=s3cret"),
              "no such database file: Data Source=x.db;Password=***");
}

TEST(ConnectionSecrets, PasswordsLibpqWouldReadShortAreHiddenPieceByPieceWithAdvice) {
    struct Case {
        const char* text;
        const char* libpq_says;
        const char* advice;
    };
    const Case cases[] = {
        {"postgresql://u:s3c/ret@h:1/d", "invalid integer value \"s3c\" for connection option \"port\"",
         "percent-encoded"},
        {"postgresql://u:pw@s3cret@h:1/d", "could not translate host name \"s3cret@h\" to address", "percent-encoded"},
        {"postgresql://h/d?password=pw&s3cret", "missing key/value separator \"=\" in URI query parameter: \"s3cret\"",
         "percent-encoded"},
        {"host=h password=pw s3cret port=1", "missing \"=\" after \"s3cret\" in connection info string", "in quotes"},
        {"host=h password=\"pw s3cret\"", "missing \"=\" after \"s3cret\"\" in connection info string", "in quotes"},
        // Read as host u, port 1, database "s3cret@h/d" by libpq; a password as likely as a port.
        {"postgresql://u:1/s3cret@h/d", "database \"s3cret@h/d\" does not exist", "percent-encoded"},
    };
    for (const Case& c : cases) {
        const std::string said = HidePasswordsIn(c.libpq_says, c.text);
        EXPECT_EQ(said.find("s3c"), std::string::npos) << c.text << ": " << said;
        EXPECT_NE(said.find("\"***"), std::string::npos) << c.text << ": " << said;
        EXPECT_NE(MisreadPasswordAdvice(c.text).find(c.advice), std::string::npos) << c.text;
        EXPECT_EQ(HidePasswords(c.text).find("s3c"), std::string::npos) << c.text;
    }
    for (const char* text : {"postgresql://u:pw@h/d?x=a@b", "postgresql://h/d@x", "host=h password=pw port=1",
                             "host=h password='p w' bogus=1", "postgresql://h/d?password=pw&bogus=1"})
        EXPECT_EQ(MisreadPasswordAdvice(text), "") << text;
}

#ifdef ROWLARK_POSTGRES
// Whatever libpq reads as the password, a message quoting it shows it hidden.
TEST(ConnectionSecrets, ThePasswordLibpqReadsIsTheOneHidden) {
    for (const char* text : {"host=h password=s3cret", "host=h password='s3 cr\\'et' port=1", "password=s3\\ cret",
                             "postgresql://u:s3%2Fcret@h/d", "postgresql://u:s3cr?et@h/d", "postgres://h/d?password=s3cr%26et",
                             "postgresql://u:s3cret@h/d?sslpassword=k3yk3y", "password=s3cret\\",
                             "postgresql://u:s3cr@et@h/d", "postgresql://u:pw@[::1]/d?password=s3cret"}) {
        char* error = nullptr;
        PQconninfoOption* options = PQconninfoParse(text, &error);
        ASSERT_NE(options, nullptr) << text << ": " << (error ? error : "");
        for (const PQconninfoOption* o = options; o->keyword; ++o) {
            const std::string keyword = o->keyword;
            if ((keyword != "password" && keyword != "sslpassword") || !o->val) continue;
            const std::string said = HidePasswordsIn(std::string("value \"") + o->val + "\" refused", text);
            EXPECT_EQ(said, "value \"***\" refused") << text;
        }
        PQconninfoFree(options);
    }
}

std::string LastOpenError() {
    return host_errors::Raised().empty() ? std::string() : cp1251::ToUtf8(host_errors::Raised().back().text);
}

TEST(ConnectionSecrets, ServerTextsThatCannotBeOpenedNameNoPassword) {
    const std::pair<const char*, const char*> cases[] = {
        {"postgresql://u:s3cretPW@[::1:bad/db", "IPv6 host address in URI: \"postgresql://u:***@[::1:bad/db\""},
        {"postgresql://u:s3cretPW%zz@127.0.0.1:1/x", "invalid percent-encoded token: \"***\""},
        {"postgresql://u:s3cret/PW@127.0.0.1:1/x", "percent-encoded (%40 for '@', %2F for '/'"},
        {"host=127.0.0.1 port=1 password=PW s3cret", "put it in quotes"},
        {"host=127.0.0.1 port=1 password=s3cretPW", "Connection refused"},
    };
    for (const auto& [text, reason] : cases) {
        host_errors::Clear();
        COLEDBData data;
        EXPECT_FALSE(data.Open(text)) << text;
        EXPECT_NE(LastOpenError().find(reason), std::string::npos) << LastOpenError();
        EXPECT_EQ(LastOpenError().find("s3cret"), std::string::npos) << LastOpenError();
        EXPECT_FALSE(data.IsOpen());
    }
    host_errors::Clear();
}
#endif
