#pragma once

// The sale, the own company and the component set-up the NFC-e engine
// tests share.

#include "nfce/ConfiguracaoQV.h"
#include "platform/Currency.h"

#include <filesystem>
#include <string>

namespace qv {
class TClassRegistroCompleto;
class TQvNFe;
} // namespace qv

namespace qv::nfce::teste {

inline const std::string CSC = "0123456789ABCDEF0123456789ABCDEF";
inline const std::string BaseQR = "https://qr.exemplo/consulta";

Currency v(const char* t);
DateTime quando(int a, int m, int d, int h = 0, int mi = 0, int s = 0);
std::string sha1(const std::string& s);

// An SP shop; "RS" gives a shop in Porto Alegre (its municipality and IE):
// SEFAZ-SP refuses NFC-e issued offline (712, its contingency is EPEC), so
// the tests that send offline documents sell in RS.
TDadosMinhaEmpresa empresa(const std::string& uf = "SP");
// Three lines, 60.00, paid 50.00 cash (70.00 tendered) and 10.00 by card.
TClassRegistroCompleto venda(int itens = 3);
TParametrosMontagem parametros();

// Certificate, schemas and folders under dir; servicos: the service
// addresses (the QR and consultation addresses of the state are added).
TConfiguracaoNFCe configuracao(const std::filesystem::path& dir, std::string servicos = {},
                               const std::string& uf = "SP");
// The engine's set-up of empresa(uf) with configuracao(dir, servicos, uf).
void configurar(TQvNFe& qv, const std::filesystem::path& dir, std::string servicos = {},
                const std::string& uf = "SP");

} // namespace qv::nfce::teste
