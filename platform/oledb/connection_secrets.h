#pragma once
// Passwords in the texts that name a database connection, kept out of every message and heading.
// A text is read in the form it has: a URI ("scheme://user:password@host/db?password=..."), libpq's
// "keyword=value ..." (values quoted or not, backslash escapes), or any other text (a path, an OLE DB
// "Data Source=...;Password=..." text), whose "password=" words are taken up to the next ';'.
// Known without libpq, so the 32-bit build hides passwords just the same.

#include <string>
#include <string_view>

namespace oledb_backend {

// text with every password it holds written as "***": the value of "password" or "sslpassword"
// (any letter case; "pwd" too outside libpq's form), a URI's "user:password@" part and its
// "password" query parameter. A text without one comes back as it is.
std::string HidePasswords(std::string_view text);

// message, which may quote text or a piece of it (libpq's messages do), with every password of text
// written as "***", both as written and as libpq reads it (percent-decoded, unquoted). A password
// libpq would cut short (see below) is hidden piece by piece as well. A password, or a piece, under
// four characters is hidden only where the message quotes it whole ("..."), not inside plain words.
std::string HidePasswordsIn(std::string_view message, std::string_view text);

// How to write a password of text that libpq would cut short (a '/' or '@' in a URI's password, a '&'
// in its query, a blank in an unquoted value); empty when there is none. Such a text is best refused
// before libpq reads it: libpq would take a piece of the password for a host name, say, and look it up.
std::string MisreadPasswordAdvice(std::string_view text);

}  // namespace oledb_backend
