#include "backend/DemoPontoVenda.h"

#include "backend/Crypto.h"
#include "backend/JsonValues.h"
#include "backend/TlsMaterial.h"
#include "platform/Base64.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace qv::backend {

namespace {

const EntityDescriptor& tabela(BackendService& service, const char* nome) {
    const EntityDescriptor* e = service.registry().byTable(nome);
    if (!e)
        throw std::runtime_error(std::string("tabela ausente: ") + nome);
    return *e;
}

} // namespace

bool seedPointOfSaleDemo(BackendService& service, CompanyStore& store, const Company& company,
                         const std::filesystem::path& caFile) {
    const auto& minhaEmpresa = tabela(service, "minhaempresa");
    EntityQuery vivas;
    vivas.excludeDeleted = true;
    if (!store.query(minhaEmpresa, vivas).empty())
        return false;

    const DateTime agora = service.now();
    const std::string quando = isoDateTime(agora);
    auto incluir = [&](const EntityDescriptor& e, Json linha) {
        linha["ultimaAlteracao"] = quando;
        return store.insert(e, documentFrom(e, linha).dump(), 0, {}, agora).referencia;
    };
    const std::string cnpj = text::digitsOnly(company.cnpjCpf);
    const auto certificado = issueTestCompanyCertificate(caFile, cnpj, text::upper(company.nome));

    store.transaction([&] {
        // A São Paulo shop under the Simples Nacional; its state code and
        // municipality are IBGE's, its IE carries SP's check digits.
        incluir(minhaEmpresa, {{"CnpjCpf", cnpj},
                               {"RazaoSocial", company.nome},
                               {"NomeFantasia", company.nome},
                               {"InscEstadual", "110042490114"},
                               {"Cep", "01001000"},
                               {"Logradouro", "Praça da Sé"},
                               {"Numero", "100"},
                               {"Bairro", "Sé"},
                               {"Cidade", "São Paulo"},
                               {"Uf", "SP"},
                               {"Cod_Uf", "35"},
                               {"Cod_Munic", "3550308"},
                               {"Telefone", "1133330000"},
                               {"Regime", "Simples Nacional"},
                               {"csc", text::upper(crypto::randomHex(16))},
                               {"sequencial_CSC", "1"},
                               {"ambiente_NFe", "H"},
                               {"ambiente_NFCe", "H"},
                               {"certificado_PFX", true},
                               {"arquivo_PFX", "demonstracao.pfx"},
                               {"senha_PFX", certificado.password},
                               {"repositorio_PFX", base64::encode(certificado.pfx)}});

        // Payment codes of the NF-e layout's tPag.
        const auto& tipos = tabela(service, "tipodocumento");
        struct Tipo {
            const char* descricao;
            const char* forma;
            const char* integracao;
        };
        int sequencia = 0;
        for (const Tipo& t : {Tipo{"DINHEIRO", "01", ""}, Tipo{"CARTÃO DE CRÉDITO", "03", "1"},
                              Tipo{"CARTÃO DE DÉBITO", "04", "1"}, Tipo{"PIX", "17", "2"}})
            incluir(tipos, {{"DataCadastro", quando},
                            {"Descricao", t.descricao},
                            {"Status", "Ativo"},
                            {"forma_Pgto_NFe", t.forma},
                            {"tipo_Integracao_Cartao", t.integracao},
                            {"Sequencia", ++sequencia}});

        // One rule for every product: CSOSN 102 in SP, PIS and COFINS 49.
        const std::int64_t regra =
            incluir(tabela(service, "tributacao"), {{"Descricao", "SIMPLES NACIONAL - CSOSN 102"},
                                                    {"Cst_Pis_Sai", "49"},
                                                    {"Cst_Cofins_Sai", "49"},
                                                    {"Cst_Pis_Ent", "98"},
                                                    {"Cst_Cofins_Ent", "98"},
                                                    {"Status", "Ativo"}});
        incluir(tabela(service, "tributacao_Item"),
                {{"Tributacao_Ref", regra}, {"Estado", "SP"}, {"Cst_Icms", "0102"}, {"Status", "Ativo"}});
        const std::int64_t serie = incluir(tabela(service, "cfop_seriemodelo"), {{"Descricao", "NFC-e"},
                                                                                 {"Serie", "1"},
                                                                                 {"Modelo", "65"},
                                                                                 {"Numeracao_Nf", 0},
                                                                                 {"Status", "Ativo"}});
        incluir(tabela(service, "cfop"),
                {{"Codigo", "5.102"},
                 {"Descricao", "Venda de mercadoria adquirida ou recebida de terceiros"},
                 {"SerieModelo_Ref", serie},
                 {"Serie", "1"},
                 {"Modelo", "65"},
                 {"Prioridade", "Sim"},
                 {"Status", "Ativo"},
                 {"Tributacao_Ref", regra},
                 {"TipoNotaFiscal", "Venda;"}});

        // Typed by their reference at the register; NCM codes of the
        // Mercosur nomenclature, also put in the company's NCM table so
        // that a demo product can be changed and saved again (the full
        // table is loaded with importar-tabela).
        struct Produto {
            const char* descricao;
            const char* ncm;
            const char* descricaoNcm;
            const char* unidade;
            const char* venda;
            const char* custo;
        };
        const auto& produtos = tabela(service, "produto");
        const auto& ncms = tabela(service, "ncm");
        std::int64_t arroz = 0;
        for (const Produto& p :
             {Produto{"ARROZ BRANCO TIPO 1 5KG", "10063021",
                      "Arroz semibranqueado ou branqueado, não parboilizado, polido ou brunido", "UN",
                      "25.90", "12.95"},
              Produto{"CAFE TORRADO E MOIDO 500G", "09012100", "Café torrado, não descafeinado", "UN",
                      "18.49", "9.25"},
              Produto{"ACUCAR CRISTAL 1KG", "17019900",
                      "Outros açúcares de cana ou de beterraba, no estado sólido", "UN", "4.99", "2.50"},
              Produto{"LEITE UHT INTEGRAL 1L", "04012010",
                      "Leite UHT (Ultra High Temperature), com teor de gordura superior a 1 % mas não "
                      "superior a 6 %",
                      "UN", "5.69", "2.85"},
              Produto{"MACARRAO ESPAGUETE 500G", "19021900",
                      "Outras massas alimentícias não cozidas, nem recheadas, nem preparadas de outro modo",
                      "UN", "4.29", "2.15"},
              Produto{"PAO FRANCES KG", "19059090",
                      "Outros produtos de padaria, pastelaria ou da indústria de bolachas e biscoitos", "KG",
                      "16.90", "8.45"},
              Produto{"BANANA PRATA KG", "08039000", "Bananas frescas ou secas, exceto bananas-da-terra",
                      "KG", "7.99", "4.00"}}) {
            incluir(ncms, {{"Codigo", p.ncm}, {"Descricao", p.descricaoNcm}});
            const std::int64_t ref = incluir(produtos, {{"DataCadastro", quando},
                                                        {"Descricao", p.descricao},
                                                        {"Venda", p.venda},
                                                        {"Custo", p.custo},
                                                        {"Estoque", 1000},
                                                        {"Unidade", p.unidade},
                                                        {"Status", "Ativo"},
                                                        {"Tributacao_Ref", regra},
                                                        {"Ncm", p.ncm},
                                                        // Bought for resale: what chooses 5.102 at the checkout.
                                                        {"TipoItemSped", "00 - Mercadoria para Revenda (Venda)"},
                                                        {"ean", "SEM GTIN"},
                                                        {"ean_Tributado", "SEM GTIN"}});
            arroz = arroz ? arroz : ref;
        }

        // Two customers to identify with F9, one buying on a wholesale price table.
        const std::int64_t atacado =
            incluir(tabela(service, "tabelaproduto"), {{"Descricao", "ATACADO"},
                                                       {"Status", "Ativo"},
                                                       {"TipoTabelaProduto", "Por Produto"},
                                                       {"Multiplicador", 0}});
        incluir(tabela(service, "tabelaproduto_item"), {{"Status", "Ativo"},
                                                        {"TabelaProduto_Ref", atacado},
                                                        {"Produto_Ref", arroz},
                                                        {"Venda", "23.90"}});
        const auto& empresas = tabela(service, "empresa");
        incluir(empresas, {{"DataCadastro", quando},
                           {"RazaoSocial", "MERCADINHO DO BAIRRO LTDA"},
                           {"NomeFantasia", "Mercadinho do Bairro"},
                           {"Tipo", "Cliente"},
                           {"Cnpj", "11.444.777/0001-61"},
                           {"Status", "Ativo"},
                           {"TabelaProduto_Ref", atacado}});
        incluir(empresas, {{"DataCadastro", quando},
                           {"RazaoSocial", "MARIA DA SILVA"},
                           {"Tipo", "Cliente"},
                           {"Cpf", "111.444.777-35"},
                           {"Status", "Ativo"}});
    });
    return true;
}

} // namespace qv::backend
