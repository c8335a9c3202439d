#include "backend/DemoPontoVenda.h"
#include "platform/Base64.h"
#include "tests/backend/BackendFixture.h"

#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <set>

namespace qv::backend::test {
namespace {

using DemoPontoVendaTest = BackendFixture;

// The CNPJ of the subject's CN ("NAME:CNPJ") of the certificate in the
// PKCS#12, when it opens with the password and was signed by the CA of caFile.
std::string cnpjDoCertificado(const std::string& pfx, const std::string& senha,
                              const std::filesystem::path& caFile) {
    const auto* p = reinterpret_cast<const unsigned char*>(pfx.data());
    PKCS12* p12 = d2i_PKCS12(nullptr, &p, static_cast<long>(pfx.size()));
    EVP_PKEY* chave = nullptr;
    X509* cert = nullptr;
    std::string cnpj;
    if (p12 && PKCS12_parse(p12, senha.c_str(), &chave, &cert, nullptr) == 1 && chave && cert) {
        X509* ca = nullptr;
        if (FILE* f = std::fopen(caFile.c_str(), "r")) {
            ca = PEM_read_X509(f, nullptr, nullptr, nullptr);
            std::fclose(f);
        }
        if (ca && X509_verify(cert, X509_get0_pubkey(ca)) == 1 && EVP_PKEY_base_id(chave) == EVP_PKEY_RSA) {
            char cn[256] = {};
            X509_NAME_get_text_by_NID(X509_get_subject_name(cert), NID_commonName, cn, sizeof cn);
            const std::string s = cn;
            cnpj = s.substr(s.rfind(':') + 1);
        }
        X509_free(ca);
    }
    X509_free(cert);
    EVP_PKEY_free(chave);
    PKCS12_free(p12);
    return cnpj;
}

std::set<std::string> membros(const nlohmann::ordered_json& linhas, const char* nome) {
    std::set<std::string> r;
    for (const auto& l : linhas)
        r.insert(l[nome].is_string() ? l[nome].get<std::string>() : l[nome].dump());
    return r;
}

TEST_F(DemoPontoVendaTest, TheDemoCompanyCanSellOnceSeededAndIsSeededOnce) {
    auto ana = login("ana@loja.com.br");
    const Company empresa = *service->directory().company(ana.refCliente);
    auto& store = service->stores().open(ana.refCliente);
    const auto ca = dir.path() / "demo" / "ca-certificados.pem";
    ASSERT_TRUE(seedPointOfSaleDemo(*service, store, empresa, ca));

    // Read back through the resources the point of sale asks.
    auto minha = get(ana, "MinhaEmpresa/databasecliente=" + ana.db() + "&");
    ASSERT_EQ(minha.status, 200) << minha.body;
    ASSERT_EQ(minha.json().size(), 1u);
    const auto e = minha.json()[0];
    EXPECT_EQ(e["uf"], "SP");
    EXPECT_EQ(e["cod_Munic"], "3550308");
    EXPECT_EQ(e["ambiente_NFCe"], "H");
    EXPECT_FALSE(e["sequencial_CSC"].get<std::string>().empty());
    const std::string pfx = base64::decode(e.value("repositorio_PFX", "")).value_or("");
    const std::string senha = e.value("senha_PFX", "");
    EXPECT_EQ(cnpjDoCertificado(pfx, senha, ca), empresa.cnpjCpf);

    auto tipos = get(ana, "TipoDocumento/status=ativo&databasecliente=" + ana.db() + "&");
    ASSERT_EQ(tipos.status, 200) << tipos.body;
    EXPECT_EQ(membros(tipos.json(), "forma_Pgto_NFe"), (std::set<std::string>{"01", "03", "04", "17"}));
    auto regras = get(ana, "Tributacao_Item/uf=SP&databasecliente=" + ana.db() + "&");
    ASSERT_EQ(regras.status, 200) << regras.body;
    ASSERT_EQ(regras.json().size(), 1u);
    const auto regra = regras.json()[0]["tributacao_Ref"];
    auto produtos = get(ana, "Produto/databasecliente=" + ana.db() + "&");
    ASSERT_EQ(produtos.status, 200) << produtos.body;
    ASSERT_FALSE(produtos.json().empty());
    for (const auto& p : produtos.json()) {
        EXPECT_EQ(p["tributacao_Ref"], regra) << p["descricao"];
        EXPECT_EQ(p["ncm"].get<std::string>().size(), 8u) << p["descricao"];
        // The product screen's save check finds it.
        auto ncm =
            get(ana, "Ncm/codigo=" + p["ncm"].get<std::string>() + "&databasecliente=" + ana.db() + "&");
        ASSERT_EQ(ncm.status, 200) << ncm.body;
        EXPECT_EQ(ncm.json().size(), 1u) << p["descricao"] << " " << ncm.body;
    }

    auto clientes = get(ana, "Empresa/status=Ativo&databasecliente=" + ana.db() + "&");
    ASSERT_EQ(clientes.status, 200) << clientes.body;
    EXPECT_EQ(membros(clientes.json(), "razaoSocial"),
              (std::set<std::string>{"MARIA DA SILVA", "MERCADINHO DO BAIRRO LTDA"}));

    // Seeding again changes nothing.
    EXPECT_FALSE(seedPointOfSaleDemo(*service, store, empresa, ca));
    EXPECT_EQ(get(ana, "Produto/databasecliente=" + ana.db() + "&").json().size(), produtos.json().size());
}

} // namespace
} // namespace qv::backend::test
