#pragma once

namespace qv::openssl {

// Loads the "default" and "legacy" providers once per process; the legacy
// one opens PKCS#12 files protected with RC2-40 and 3DES.
bool carregarBibliotecas();

} // namespace qv::openssl
