#include "data/base/TDmProcesso.h"
#include "data/classes/entidades/TClassBanco.h"
#include "data/classes/entidades/TClassDepartamento.h"
#include "data/classes/entidades/TClassEmitirRelatorio.h"
#include "data/classes/entidades/TClassEmpresa.h"
#include "data/classes/entidades/TClassFreteTipo.h"
#include "data/classes/entidades/TClassOrcamento.h"
#include "data/classes/entidades/TClassProduto.h"
#include "data/classes/entidades/TClassReceita.h"
#include "data/classes/entidades/TClassRepositorioXml.h"
#include "data/classes/entidades/TClassTributacao.h"
#include "data/classes/entidades/TClassUsuario.h"
#include "data/common/Config.h"
#include "data/modules/DmDocumentosComerciais.h"
#include "data/modules/DmDocumentosFiscais.h"
#include "data/modules/DmFinanceiros.h"
#include "data/modules/DmFiscais.h"
#include "data/modules/DmFrete.h"
#include "data/modules/DmPessoas.h"
#include "data/modules/DmProduto.h"
#include "data/modules/DmRelatorios.h"
#include "data/modules/DmTabelasProduto.h"
#include "data/modules/DmUsuarios.h"
#include "platform/Base64.h"
#include "tests/data/connection/ServidorTeste.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace qv::test {
namespace {

// A process row the caller creates before asking for a report.
class TClassProcessoTeste : public TClassBase {
    QV_DATA_CLASS()
public:
    std::string Descricao;
    std::string Conteudo;
    std::int32_t Percentual = 0;
};

const ClassDescriptor& TClassProcessoTeste::classDescriptor() {
    static const ClassDescriptor d = Describe<TClassProcessoTeste>("TClassProcessoTeste")
                                         .property("Descricao", &TClassProcessoTeste::Descricao)
                                         .property("Conteudo", &TClassProcessoTeste::Conteudo)
                                         .property("Percentual", &TClassProcessoTeste::Percentual)
                                         .inherit(TClassBase::classDescriptor());
    return d;
}

std::string campo(TDmBase& dm, int slot, const char* nome) {
    Dataset& t = dm.memTable(slot);
    auto f = t.isActive() && !t.isEmpty() ? t.findField(nome) : std::nullopt;
    return f ? f->asString() : std::string();
}

int linhas(TDmBase& dm, int slot) {
    Dataset& t = dm.memTable(slot);
    if (!t.isActive())
        return 0;
    int n = 0;
    for (t.first(); !t.eof(); t.next())
        if (auto f = t.findField("referencia"); f && f->asInteger() > 0)
            ++n;
    return n;
}

std::string id(const TClassBase& o) {
    return "id=" + std::to_string(o.Referencia) + "&";
}

class ModulosServidorTest : public ServidorTeste {
protected:
    // Insert, read back, update, read back, delete, read nothing.
    template <class Dm, class C, class F>
    void idaEVolta(C& o, const char* membro, const std::string& novo, F mudar) {
        Dm dm;
        ASSERT_TRUE(dm.Incluir(o));
        ASSERT_GT(o.Referencia, 0);
        ASSERT_TRUE(dm.Buscar(id(o)));
        EXPECT_EQ(linhas(dm, 1), 1);
        mudar(o);
        ASSERT_TRUE(dm.Alterar(o));
        ASSERT_TRUE(dm.Buscar(id(o)));
        EXPECT_EQ(campo(dm, 1, membro), novo);
        ASSERT_TRUE(dm.Excluir(std::to_string(o.Referencia)));
        ASSERT_TRUE(dm.Buscar(id(o)));
        EXPECT_EQ(linhas(dm, 1), 0);
        EXPECT_TRUE(ambiente->textos().empty());
    }
};

TEST_F(ModulosServidorTest, RoundTripOfOneEntityOfEachGroup) {
    {
        TClassProduto p;
        p.Descricao = "FERRO DE PASSAR";
        p.Venda = Currency::fromRaw(129900);
        idaEVolta<TDmProduto>(p, "descricao", "FERRO A VAPOR",
                              [](TClassProduto& o) { o.Descricao = "FERRO A VAPOR"; });
    }
    {
        TClassDepartamento d;
        d.Descricao = "Bebidas";
        idaEVolta<TDmDepartamento>(d, "descricao", "Frios",
                                   [](TClassDepartamento& o) { o.Descricao = "Frios"; });
    }
    {
        TClassTributacao t;
        t.Descricao = "Tributado 17";
        t.Cst_Icms = "00";
        idaEVolta<TDmTributacao>(t, "cst_Icms", "60", [](TClassTributacao& o) { o.Cst_Icms = "60"; });
    }
    {
        TClassBanco b;
        b.Descricao = "Caixa";
        idaEVolta<TDmBanco>(b, "agencia", "0101", [](TClassBanco& o) { o.Agencia = "0101"; });
    }
    {
        TClassFreteTipo f;
        f.Descricao = "Moto";
        idaEVolta<TDmFreteTipo>(f, "tipoFrete", "Bairro", [](TClassFreteTipo& o) { o.TipoFrete = "Bairro"; });
    }
    {
        TClassCartaCorrecao c;
        c.Protocolo = "135";
        idaEVolta<TDmCartaCorrecao>(c, "protocolo", "136",
                                    [](TClassCartaCorrecao& o) { o.Protocolo = "136"; });
    }
}

TEST_F(ModulosServidorTest, CompanyWithAddressesRoundTripAndDuplicateDocument) {
    TClassEmpresaCompleto e;
    auto& emp = e.ListaClassEmpresa.append();
    emp.RazaoSocial = "Mercado Lages";
    emp.Cnpj = "12345678000190";
    emp.Tipo = "Cliente";
    e.ListaClassEmpresaEndereco.append().Cidade = "Lages";
    e.ListaClassEmpresaEndereco.append().Cidade = "Curitibanos";
    TDmEmpresa dm;
    ASSERT_TRUE(dm.Incluir(e));
    const std::string ref = std::to_string(e.Referencia);
    TDmEmpresaEndereco enderecos;
    ASSERT_TRUE(enderecos.Buscar("empresa_Ref=" + ref + "&"));
    EXPECT_EQ(linhas(enderecos, 1), 2);

    // The duplicate check sees the company from a new one, not from itself.
    EXPECT_TRUE(dm.CNPJCPFCadastrado("cnpj=12345678000190", ""));
    EXPECT_FALSE(dm.CNPJCPFCadastrado("cnpj=12345678000190", ref));
    EXPECT_FALSE(dm.CNPJCPFCadastrado("cnpj=99999999000199", ""));

    // Saved whole: the address left out of the list goes.
    emp.Referencia = e.Referencia;
    e.ListaClassEmpresaEndereco.destroy();
    e.ListaClassEmpresaEndereco.append().Cidade = "Lages";
    emp.RazaoSocial = "Mercado Lages Ltda";
    ASSERT_TRUE(dm.Alterar(e));
    ASSERT_TRUE(enderecos.Buscar("empresa_Ref=" + ref + "&"));
    EXPECT_EQ(linhas(enderecos, 1), 1);
    ASSERT_TRUE(dm.Buscar(id(e)));
    EXPECT_EQ(campo(dm, 1, "razaoSocial"), "Mercado Lages Ltda");

    // The login's customer type restricts the list.
    updateConfig([](TConfig& c) { c.TipoCliente = "Fornecedor"; });
    ASSERT_TRUE(dm.Buscar(""));
    EXPECT_EQ(linhas(dm, 1), 0);
    updateConfig([](TConfig& c) { c.TipoCliente = "Cliente"; });
    ASSERT_TRUE(dm.Buscar(""));
    EXPECT_EQ(linhas(dm, 1), 1);
    updateConfig([](TConfig& c) { c.TipoCliente = ""; });

    ASSERT_TRUE(dm.Excluir(ref));
    ASSERT_TRUE(dm.Buscar(id(e)));
    EXPECT_EQ(linhas(dm, 1), 0);
    EXPECT_TRUE(ambiente->textos().empty()) << ambiente->textos().front();
}

TEST_F(ModulosServidorTest, RecipeSavedWholeAndItsCostAction) {
    TClassProduto p;
    p.Descricao = "PÃO";
    TDmProduto produtos;
    ASSERT_TRUE(produtos.Incluir(p));

    TClassReceitaCompleto r;
    r.ListaClassReceita.append().Descricao = "Pão caseiro";
    r.ListaClassReceitaItem.append().Produto_Ref = p.Referencia;
    r.ListaClassReceitaItem.append().Produto_Ref = p.Referencia;
    TDmReceita dm;
    ASSERT_TRUE(dm.Incluir(r));
    TDmReceitaItem itens;
    ASSERT_TRUE(itens.Buscar("receita_Ref=" + std::to_string(r.Referencia) + "&"));
    EXPECT_EQ(linhas(itens, 1), 2);

    ASSERT_TRUE(dm.AtualizarCusto(p.Referencia, 1250));
    ASSERT_TRUE(produtos.Buscar(id(p)));
    EXPECT_EQ(produtos.memTable(1).fieldByName("custo").asCurrency(), Currency::fromRaw(125000));
}

TEST_F(ModulosServidorTest, NamedFiltersNarrowTheRows) {
    // Invoice and kind of the XML repository.
    TDmRepositorioXML repo;
    for (auto [nota, tipo] : {std::pair{3, "Retorno_NFE"}, {3, "Emitir_NFE"}, {4, "Retorno_NFE"}}) {
        auto o = TDmRepositorioXML::CarregarObjetoRepositorioXml(nota, tipo, "<xml/>");
        ASSERT_TRUE(repo.Incluir(*o));
    }
    ASSERT_TRUE(repo.Buscar("codnotafiscal=3&tipo=Retorno_NFE"));
    EXPECT_EQ(linhas(repo, 1), 1);
    ASSERT_TRUE(repo.Buscar("codnotafiscal=3&"));
    EXPECT_EQ(linhas(repo, 1), 2);

    // Supplier codes with "-", "+", "%" and "/".
    TDmImportacaoXml mapa;
    for (auto [empresa, codigo] : {std::pair{4, "A-1+2%/3"}, {4, "A-1"}, {5, "A-1+2%/3"}}) {
        TClassNotaFiscalRefProdCli o;
        o.Empresa_Ref = empresa;
        o.Produto_Ref = 9;
        o.CodProdutoNf = codigo;
        ASSERT_TRUE(mapa.IncluirNFRefProCli(o));
    }
    ASSERT_TRUE(mapa.xBuscarNFRefProCli("empresaref=4&codprodutonf=A-1+2%!@3"));
    EXPECT_EQ(linhas(mapa, 1), 1);
    EXPECT_EQ(campo(mapa, 1, "codProdutoNf"), "A-1+2%/3");

    // Open order pads only.
    TDmComanda comandas;
    for (bool aberta : {true, false, true}) {
        TClassComanda c;
        c.Numero_Comanda = 7;
        c.Status_Item = aberta;
        ASSERT_TRUE(comandas.Incluir(c));
    }
    ASSERT_TRUE(comandas.Buscar(""));
    EXPECT_EQ(linhas(comandas, 1), 2);

    // The rights of one user.
    TDmPermissaoUsuario direitos;
    TClassPermissaoUsuarioCompleto todos;
    for (int tela : {1, 2}) {
        auto& d = todos.ListaClassPermissaoUsuario.append();
        d.Usuario_Ref = ana.usuarioRef;
        d.Formulario_Ref = tela;
        d.Permissao_Consultar = true;
        d.Permissao_Excluir = tela == 1;
    }
    ASSERT_TRUE(direitos.Alterar(todos));
    ASSERT_TRUE(direitos.Alterar(todos)); // saved again: still one row per screen
    ASSERT_TRUE(direitos.Buscar("idusuario=" + std::to_string(ana.usuarioRef) + "&"));
    EXPECT_EQ(linhas(direitos, 1), 2);
    ASSERT_TRUE(direitos.Buscar("idusuario=999&"));
    EXPECT_EQ(linhas(direitos, 1), 0);

    // Product reads apply the prices of the price table named.
    TClassProduto arroz;
    arroz.Descricao = "ARROZ";
    arroz.Venda = Currency::fromRaw(100000);
    TDmProduto produtos;
    ASSERT_TRUE(produtos.Incluir(arroz));
    TClassTabelaProduto atacado;
    atacado.Descricao = "Atacado";
    ASSERT_TRUE(TDmTabelaProduto().Incluir(atacado));
    TClassTabelaProdutoItem preco;
    preco.TabelaProduto_Ref = atacado.Referencia;
    preco.Produto_Ref = arroz.Referencia;
    preco.Venda = Currency::fromRaw(80000);
    ASSERT_TRUE(TDmTabelaProduto_Item().Incluir(preco));
    ASSERT_TRUE(produtos.Buscar(id(arroz)));
    EXPECT_EQ(produtos.memTable(1).fieldByName("venda").asCurrency(), Currency::fromRaw(100000));
    produtos.vTabelaProduto_Ref = std::to_string(atacado.Referencia);
    ASSERT_TRUE(produtos.Buscar(id(arroz)));
    EXPECT_EQ(produtos.memTable(1).fieldByName("venda").asCurrency(), Currency::fromRaw(80000));

    // The user by login.
    TDmUsuario usuarios;
    ASSERT_TRUE(usuarios.Buscar("login=ana@loja.com.br&"));
    EXPECT_EQ(linhas(usuarios, 1), 1);
    ASSERT_TRUE(usuarios.Buscar("login=outro@loja.com.br&"));
    EXPECT_EQ(linhas(usuarios, 1), 0);
    EXPECT_TRUE(ambiente->textos().empty()) << ambiente->textos().front();
}

TEST_F(ModulosServidorTest, FreightLookupFallsBackToTheCity) {
    TClassFreteTipo moto;
    moto.Descricao = "Moto";
    ASSERT_TRUE(TDmFreteTipo().Incluir(moto));
    TDmFreteBairro bairros;
    for (auto [bairro, valor] : {std::pair{"Centro", 500}, {"", 1200}}) {
        TClassFreteBairro b;
        b.FreteTipo_Ref = moto.Referencia;
        b.Cidade = "Lages";
        b.Bairro = bairro;
        b.ValorFrete = Currency::fromRaw(valor * 100);
        ASSERT_TRUE(bairros.Incluir(b));
    }
    TDmFreteValor frete;
    EXPECT_DOUBLE_EQ(frete.ConsultaFrete("Lages", "Centro", "", "", "", ""), 5.0);
    EXPECT_DOUBLE_EQ(frete.ConsultaFrete("Lages", "Coral", "", "", "Moto", ""), 12.0);
    EXPECT_TRUE(ambiente->textos().empty());
    EXPECT_TRUE(frete.ConsultaFreteValido("Lages", "Coral"));
    EXPECT_FALSE(frete.ConsultaFreteValido("Otacílio Costa", "Centro"));
    EXPECT_EQ(ambiente->textos(), std::vector<std::string>{"Esta região não é passível de entrega"});
    // Both have their freight: the check list reports nobody, then the one without.
    ASSERT_TRUE(frete.CheckListBairros());
    EXPECT_EQ(linhas(frete, 1), 0);
    TClassFreteBairro semValor;
    semValor.FreteTipo_Ref = moto.Referencia;
    semValor.Cidade = "Lages";
    semValor.Bairro = "Coral";
    ASSERT_TRUE(bairros.Incluir(semValor));
    ASSERT_TRUE(frete.CheckListBairros());
    ASSERT_EQ(linhas(frete, 1), 1);
    EXPECT_EQ(frete.memTable(1).fieldByName("descricao").asString(), "Lages - Coral");
}

TEST_F(ModulosServidorTest, SpecialActionsOfTheModules) {
    // A spreadsheet import runs as a process that inserts the rows.
    TDmProduto produtos;
    TClassImportaTabelaCompleto lote;
    for (const char* d : {"ARROZ", "FEIJÃO", "AÇÚCAR"})
        lote.ListaClassImportaTabela.append().Descricao = d;
    const int processo = produtos.ImportarPlanilha(lote);
    ASSERT_GT(processo, 0);
    EstadoProcesso fim =
        AcompanharProcesso(processo, {std::chrono::milliseconds(20), std::chrono::seconds(20), {}});
    ASSERT_TRUE(fim.concluido) << fim.conteudo;
    EXPECT_FALSE(fim.falhou);
    ASSERT_TRUE(produtos.Buscar(""));
    EXPECT_EQ(linhas(produtos, 1), 3);
    // The export's rows carry the spreadsheet's own column names.
    ASSERT_TRUE(produtos.ExportarPlanilha());
    Dataset& exportadas = produtos.memTable(8);
    ASSERT_EQ(exportadas.recordCount(), 3);
    exportadas.first();
    EXPECT_EQ(exportadas.fieldByName("Descricao").asString(), "ARROZ");
    EXPECT_GT(exportadas.fieldByName("CodigoSequencial").asInteger(), 0);

    // A budget carried out; a kit used by a budget refuses alterations.
    TClassKitProduto kit;
    kit.Descricao = "Cesta";
    TDmKitProduto kits;
    ASSERT_TRUE(kits.Incluir(kit));
    TClassKitProdutoItem item;
    item.KitProduto_Ref = kit.Referencia;
    ASSERT_TRUE(TDmKitProduto_Item().Incluir(item));
    EXPECT_TRUE(kits.KitProdutoVerificaLancamento(std::to_string(kit.Referencia)));
    TClassOrcamentoCompleto orc;
    orc.ListaOrcamento.append().Descricao = "Orçamento 1";
    orc.ListaOrcamentoItem.append().KitProdutoItem_Ref = item.Referencia;
    TDmOrcamentoCompleto orcamentos;
    ASSERT_TRUE(orcamentos.Incluir(orc));
    ASSERT_TRUE(orcamentos.ExecutarOrcamento(std::to_string(orc.Referencia)));
    ASSERT_TRUE(orcamentos.Buscar(id(orc)));
    EXPECT_EQ(campo(orcamentos, 1, "executado"), "Sim");
    ASSERT_TRUE(orcamentos.BuscarItem("orcamento_Ref=" + std::to_string(orc.Referencia) + "&"));
    EXPECT_EQ(linhas(orcamentos, 2), 1);
    EXPECT_FALSE(kits.KitProdutoVerificaLancamento(std::to_string(kit.Referencia)));
    EXPECT_EQ(ambiente->textos(), std::vector<std::string>{"ERRO: Kit já utilizado em lançamentos."});
    ambiente->mensagens().clear();

    // A cheque settled and recovered.
    TClassCheque cheque;
    cheque.Numero = "000123";
    TDmCheque cheques;
    ASSERT_TRUE(cheques.Incluir(cheque));
    ASSERT_TRUE(cheques.ExecutarCheque(std::to_string(cheque.Referencia)));
    ASSERT_TRUE(cheques.BuscarAux(id(cheque)));
    EXPECT_EQ(campo(cheques, 2, "executado"), "Sim");
    ASSERT_TRUE(cheques.RecuperarCheque(std::to_string(cheque.Referencia)));
    ASSERT_TRUE(cheques.BuscarAux(id(cheque)));
    EXPECT_EQ(campo(cheques, 2, "executado"), "Não");

    // CFOP lookups leave the main list alone.
    TClassCfopSMN serie;
    serie.Serie = "1";
    ASSERT_TRUE(TDmCfopSMN().IncluirSMN(serie));
    TDmCfop cfop;
    ASSERT_TRUE(cfop.BuscarSMN(""));
    EXPECT_EQ(linhas(cfop, 2), 1);

    // A correction letter's status; the users' e-mail check.
    TClassCartaCorrecao carta;
    TDmCartaCorrecao cartas;
    ASSERT_TRUE(cartas.Incluir(carta));
    carta.StatusCorrecao = 135;
    ASSERT_TRUE(cartas.AlterarStatus(carta));
    ASSERT_TRUE(cartas.Buscar(id(carta)));
    EXPECT_EQ(campo(cartas, 1, "statusCorrecao"), "135");
    TDmUsuario usuarios;
    EXPECT_TRUE(usuarios.ValidarEmailUsuario(ana.usuarioRef, "ana@loja.com.br"));
    EXPECT_FALSE(usuarios.ValidarEmailUsuario(0, "ana@loja.com.br"));
    EXPECT_TRUE(usuarios.ValidarEmailUsuario(0, "novo@loja.com.br"));

    // The shopping list emptied on the server.
    TDmListaCompra lista;
    TClassListaCompra l;
    ASSERT_TRUE(lista.Incluir(l));
    ASSERT_TRUE(lista.ApagarListaCompra());
    ASSERT_TRUE(lista.Buscar(""));
    EXPECT_EQ(linhas(lista, 1), 0);
    EXPECT_TRUE(ambiente->textos().empty()) << ambiente->textos().front();
}

TEST_F(ModulosServidorTest, ReportProcessCompletesAndTheFileIsTheServers) {
    ScopedUserFolder pasta;
    // A report definition and two products to list.
    const std::string auth = "Basic " + base64::encode(ana.login + ":" + ana.token);
    nlohmann::ordered_json def = {{"referencia", 0},         {"baseDadosCliente", ana.refCliente},
                                  {"descricao", "Produtos"}, {"arqRelatorio", "Pedido"},
                                  {"sessao", "produto"},     {"personalizado", false}};
    backend::ServiceRequest req{backend::ServiceKind::Rel, "PUT", service->settings().basePath + "Relatorio",
                                auth, def.dump()};
    ASSERT_EQ(service->handle(req).status, 200);
    inserirProdutos(ana, 2);

    // A definition of a later program version is not listed.
    def["arqRelatorio"] = "Futuro";
    def["versaoIni"] = 2;
    req.body = def.dump();
    ASSERT_EQ(service->handle(req).status, 200);

    TDmGerarRelatorio dm;
    ASSERT_TRUE(dm.RetornoReferenciaRelatorio("Pedido"));
    const int relatorio = dm.memTable(2).fieldByName("referencia").asInteger();
    ASSERT_GT(relatorio, 0);
    ASSERT_TRUE(dm.Buscar("sessao=produto&"));
    EXPECT_EQ(linhas(dm, 1), 1);
    ASSERT_TRUE(dm.Buscar(""));
    int futuros = 0, pedidos = 0; // the company's seeded chooser reports come too
    Dataset& defs = dm.memTable(1);
    for (defs.first(); !defs.eof(); defs.next()) {
        futuros += defs.fieldByName("arqRelatorio").asString() == "Futuro";
        pedidos += defs.fieldByName("arqRelatorio").asString() == "Pedido";
    }
    EXPECT_EQ(futuros, 0);
    EXPECT_EQ(pedidos, 1);

    TClassProcessoTeste p;
    p.Descricao = "Relatório";
    TDmBase base;
    ASSERT_TRUE(base.Incluir01(1, nullptr, nullptr, p, "Processo"));

    TClassEmitirRelatorio pedido;
    pedido.Referencia_Ref = relatorio;
    pedido.Processo_Ref = p.Referencia;
    pedido.Personalizado = false;
    pedido.versao = std::to_string(ana.referenciaLogin) + "_1";
    auto& tabela = pedido.ListaClassEmitirRelatorioTabela.append();
    tabela.Tabela = "produto";
    tabela.Filtro = "descricao = 'Item 1'' OR 1=1'";
    ASSERT_TRUE(dm.EmitirRelatorio(pedido));
    ASSERT_TRUE(dm.EmitirRelatorio(pedido)); // a retry starts nothing new

    EstadoProcesso fim =
        AcompanharProcesso(p.Referencia, {std::chrono::milliseconds(20), std::chrono::seconds(20), {}});
    ASSERT_TRUE(fim.concluido) << fim.conteudo;
    EXPECT_FALSE(fim.falhou);

    const std::string local = dm.ResgatarRelatorio(relatorio, pedido.versao);
    ASSERT_FALSE(local.empty());
    EXPECT_EQ(std::filesystem::path(local).parent_path(), pasta.path() / "Relatorio");
    auto ler = [](const std::filesystem::path& f) {
        std::ifstream in(f, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    };
    const auto servidor = dir.path() / "relatorios" / std::to_string(ana.refCliente) /
                          (std::to_string(relatorio) + "_" + pedido.versao + ".pdf");
    ASSERT_TRUE(std::filesystem::exists(servidor));
    EXPECT_EQ(ler(local), ler(servidor));
    EXPECT_NE(ler(local).find("Item 2"), std::string::npos);

    // Every request of the module went to the report service.
    const std::string rel = ":" + std::to_string(server->port(backend::ServiceKind::Rel)) + "/";
    for (const auto& e : transporte->enviadas())
        if (e.caminho.find("Relatorio") != std::string::npos ||
            e.caminho.find("RELATORIO") != std::string::npos) {
            EXPECT_NE(e.url.find(rel), std::string::npos) << e.url;
        }
    EXPECT_TRUE(ambiente->textos().empty()) << ambiente->textos().front();
}

TEST_F(ModulosServidorTest, DashboardFiguresOfThePeriod) {
    const auto* registro = service->registry().byTable("registro");
    auto& store = service->stores().open(ana.refCliente);
    struct Linha {
        const char* tipo;
        const char* modelo;
        const char* data;
        const char* vencimento;
        double valor;
        const char* executado;
        int parcela;
    };
    for (const Linha& l : {Linha{"C", "IT", "2024-04-08T10:00:00.000Z", "2024-04-08T00:00:00.000Z", 100, "Sim", 1},
                           Linha{"C", "IT", "2024-04-08T10:00:00.000Z", "2024-05-08T00:00:00.000Z", 50.5, "Não", 1},
                           Linha{"C", "PR", "2024-03-01T10:00:00.000Z", "2024-04-13T00:00:00.000Z", 300, "Não", 2},
                           Linha{"D", "PR", "2024-03-01T10:00:00.000Z", "2024-04-10T00:00:00.000Z", 500, "Não", 3},
                           Linha{"C", "IT", "2024-04-14T10:00:00.000Z", "2024-04-14T00:00:00.000Z", 999, "Não", 4}}) {
        nlohmann::json d = {{"tipoRegistro", l.tipo}, {"modeloRegistro", l.modelo}, {"dataCadastro", l.data},
                            {"vencimento", l.vencimento}, {"valor", l.valor}, {"executado", l.executado},
                            {"parcela_Ref", l.parcela}};
        store.insert(*registro, d.dump(), 0, {}, service->now());
    }
    TDmInicio dm;
    ASSERT_TRUE(dm.BuscarDashBoard("datavenci=2024-04-07&datavencf=2024-04-13"));
    EXPECT_DOUBLE_EQ(dm.RetornoDashBoard("lblTotVenda"), 150.5);
    EXPECT_DOUBLE_EQ(dm.RetornoDashBoard("lblTotVendasAberto"), 50.5);
    EXPECT_DOUBLE_EQ(dm.RetornoDashBoard("lblQuantidadeVendas"), 1);
    EXPECT_DOUBLE_EQ(dm.RetornoDashBoard("lblTotalContaReceber"), 400);
    EXPECT_DOUBLE_EQ(dm.RetornoDashBoard("lblTotalContaReceberAberto"), 300);
    EXPECT_DOUBLE_EQ(dm.RetornoDashBoard("lblTotalContaPagarAberto"), 500);
    EXPECT_DOUBLE_EQ(dm.RetornoDashBoard("lbltotvenda"), 0); // keys compare exactly
    ASSERT_TRUE(dm.BuscarDashBoard("datavenci=2024-01-01&datavencf=2024-01-31"));
    EXPECT_DOUBLE_EQ(dm.RetornoDashBoard("lblTotVenda"), 0);
    EXPECT_DOUBLE_EQ(dm.RetornoDashBoard("lblQuantidadeVendas"), 0);
}

} // namespace
} // namespace qv::test
