#pragma once
#include <string>
#include <string_view>

namespace qv::backend {

// The digest the programs keep in a user's "senha" member and compare at
// login (the shared password digest of the data layer).
std::string clientPasswordDigest(std::string_view password);

// What the server keeps to check a login: a salted slow hash of that digest,
// so a password set through the users screen (which sends only the digest)
// and one typed at login (sent itself over TLS) check against the same hash.
std::string credentialFromPassword(std::string_view password, int iterations);
std::string credentialFromDigest(std::string_view digest, int iterations);
bool passwordMatches(std::string_view password, std::string_view credential);
// Whether a client-side digest is that of the password the credential checks.
bool digestMatches(std::string_view digest, std::string_view credential);

} // namespace qv::backend
