#include "app/Controles.h"
#include "app/TListView.h"
#include "data/classes/entidades/TClassBanco.h"
#include "data/modules/DmFinanceiros.h"
#include "data/modules/DmFiscais.h"
#include "data/modules/DmFrete.h"
#include "platform/Base64.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "registrations/TfrmBanco.h"
#include "registrations/TfrmCfop_SerieModelo.h"
#include "registrations/TfrmFreteTipo.h"
#include "registrations/TfrmFreteTipoCheckList.h"
#include "registrations/TfrmListaCompra.h"
#include "registrations/TfrmTipoDocumento.h"
#include "registrations/TfrmVendedor.h"
#include "tests/registrations/CadastrosTeste.h"
#include "ui_TfrmBanco.h"
#include "ui_TfrmCfop_SerieModelo.h"
#include "ui_TfrmFreteTipo.h"
#include "ui_TfrmFreteTipoCheckList.h"
#include "ui_TfrmTipoDocumento.h"
#include "ui_TfrmVendedor.h"

#include <QTreeWidget>

namespace qv::test {
namespace {

template <class T> std::unique_ptr<T> abrirCadastro() {
    std::unique_ptr<T> f(CriarFormulario<T>(nullptr, ModoCriacao::CreateSemLinkDireto));
    f->resize(1008, 674);
    f->btnBuscarNovoClick(nullptr);
    return f;
}

std::string valorGrade(TfrmGridPadrao& f, const char* campo) {
    return f.TabelaPrincipal()->fieldByName(campo).asString();
}

class CadastrosRegrasTelaTest : public CadastrosTeste {};

TEST_F(CadastrosRegrasTelaTest, FormaDePagamentoComCartaoPedeOsDadosDoCartao) {
    auto f = abrirCadastro<TfrmTipoDocumento>();
    auto& u = f->Controles();
    f->btnInserirClick(f->btnInserir);
    EXPECT_EQ(u.cbxformaPgtoNFe->currentText(), QString::fromUtf8("  Sem Integração NFe/NFCe"));
    EXPECT_FALSE(u.gbxCartao->isEnabled());
    EXPECT_EQ(valorGrade(*f, "keyGatewayECommerce"), "Faturamento no Local");
    EXPECT_EQ(valorGrade(*f, "status"), "Ativo");
    digitar(*f, "edtDescricao", "Crédito");

    u.cbxformaPgtoNFe->setCurrentIndex(u.cbxformaPgtoNFe->findText(QString::fromUtf8("03 - Cartão de Crédito ")));
    EXPECT_TRUE(u.gbxCartao->isEnabled());
    EXPECT_EQ(valorGrade(*f, "forma_Pgto_NFe"), "03");
    EXPECT_EQ(Tag(u.cbxtipoIntegracaoCartao), 1);
    f->btnGravarClick(nullptr);
    EXPECT_EQ(textos(), std::vector<std::string>{"Campo \"Tipo Integração\" é obrigatório e deve ser selecionado."});

    u.cbxtipoIntegracaoCartao->setCurrentIndex(0); // integrated: the acquirer is needed
    EXPECT_EQ(valorGrade(*f, "tipo_Integracao_Cartao"), "1");
    EXPECT_EQ(Tag(u.edtcnpj_Credenciadora), 1);
    f->btnGravarClick(nullptr);
    EXPECT_EQ(textos(),
              std::vector<std::string>{"Campo \"CNPJ da Credenciadora\" é obrigatório e deve ser preenchido."});

    u.cbxtipoIntegracaoCartao->setCurrentIndex(1); // a POS terminal: no acquirer needed
    EXPECT_EQ(Tag(u.edtcnpj_Credenciadora), 0);
    u.cbxbandeiraOperadora->setCurrentIndex(u.cbxbandeiraOperadora->findText("06 - Elo "));
    responder(DialogResult::Yes);
    f->btnGravarClick(nullptr);
    ASSERT_EQ(textos(), std::vector<std::string>{kIncluir});
    const std::int64_t ref = std::stoll(f->ReferenciaAtual());

    // Stored as codes, shown again as the items.
    ASSERT_TRUE(buscarPorId(*f, ref));
    EXPECT_EQ(valorGrade(*f, "forma_Pgto_NFe"), "03");
    EXPECT_EQ(valorGrade(*f, "tipo_Integracao_Cartao"), "2");
    EXPECT_EQ(valorGrade(*f, "bandeira_Operadora"), "06");
    f->btnAlterarClick(f->btnAlterar);
    EXPECT_EQ(u.cbxformaPgtoNFe->currentText(), QString::fromUtf8("03 - Cartão de Crédito "));
    EXPECT_EQ(u.cbxtipoIntegracaoCartao->currentIndex(), 1);
    EXPECT_EQ(u.cbxbandeiraOperadora->currentText(), "06 - Elo ");

    // Cash: the card data go.
    u.cbxformaPgtoNFe->setCurrentIndex(u.cbxformaPgtoNFe->findText("01 - Dinheiro "));
    EXPECT_FALSE(u.gbxCartao->isEnabled());
    EXPECT_EQ(u.cbxtipoIntegracaoCartao->currentIndex(), -1);
    EXPECT_EQ(u.cbxbandeiraOperadora->currentText(), "  Sem Bandeira Definida");
    responder(DialogResult::Yes);
    f->btnGravarClick(nullptr);
    ASSERT_EQ(textos(), std::vector<std::string>{kGravar});
    ASSERT_TRUE(buscarPorId(*f, ref));
    EXPECT_EQ(valorGrade(*f, "forma_Pgto_NFe"), "01");
    EXPECT_EQ(valorGrade(*f, "tipo_Integracao_Cartao"), "");
    EXPECT_EQ(text::trim(valorGrade(*f, "bandeira_Operadora")), "") << "no brand";
}

TEST_F(CadastrosRegrasTelaTest, FormaDePagamentoBuscaOBancoPeloCodigo) {
    const std::int64_t banco = inserir("Banco", {{"descricao", "Caixa da loja"}, {"status", "Ativo"}});
    auto f = abrirCadastro<TfrmTipoDocumento>();
    f->btnInserirClick(f->btnInserir);
    digitar(*f, "edtBanco_Ref", std::to_string(banco).c_str());
    EXPECT_EQ(valorGrade(*f, "descricao_Banco"), "Caixa da loja");
    EXPECT_EQ(valorGrade(*f, "banco_Ref"), std::to_string(banco));
    digitar(*f, "edtBanco_Ref", "999");
    EXPECT_EQ(textos(), std::vector<std::string>{"Banco não Localizado. Verifique o valor digitado."});
    EXPECT_EQ(valorGrade(*f, "descricao_Banco"), "");
    EXPECT_EQ(valorGrade(*f, "banco_Ref"), "");
    digitar(*f, "edtBanco_Ref", std::to_string(banco).c_str());
    digitar(*f, "edtBanco_Ref", "0");
    EXPECT_TRUE(textos().empty()) << "0 is no bank, without a warning";
    EXPECT_EQ(valorGrade(*f, "descricao_Banco"), "");
    f->btnCancelarClick(nullptr);
}

TEST_F(CadastrosRegrasTelaTest, BancoGuardaAsEscolhasPeloIndice) {
    auto f = abrirCadastro<TfrmBanco>();
    auto& u = f->Controles();
    f->btnInserirClick(f->btnInserir);
    EXPECT_EQ(u.EXcbxLayoutBoleto->currentText(), "Cnab 400");
    EXPECT_EQ(u.EXcbxModeloImpBoleto->currentText(), "Boleto Bancário + Recibo Sacado");
    EXPECT_EQ(u.EXcbxTipoProtesto->currentText(), "Dias Corridos");
    EXPECT_EQ(u.EXcbxTipoDesconto->currentText(), "Por Dia");
    EXPECT_FALSE(u.edtNumero->isReadOnly());
    digitar(*f, "edtDescricao", "Banco do Brasil");
    digitar(*f, "edtNumero", "001");
    digitar(*f, "edtAgencia", "1234");
    digitar(*f, "edtConta", "99887");
    u.EXcbxLayoutBoleto->setCurrentIndex(1);
    u.EXcbxModeloImpBoleto->setCurrentIndex(2);
    EXPECT_EQ(valorGrade(*f, "layoutBoleto"), "1");
    u.cbxIndicadorPix->setCurrentIndex(0);
    EXPECT_EQ(valorGrade(*f, "layoutBoleto"), "1") << "the Pix indicator writes only itself";
    digitar(*f, "edtGBClientSecret", "segredo-do-banco");
    responder(DialogResult::Yes);
    f->btnGravarClick(nullptr);
    ASSERT_EQ(textos(), std::vector<std::string>{kIncluir});
    const std::int64_t ref = std::stoll(f->ReferenciaAtual());

    // Lists and combo fills never carry the credentials.
    TDmBanco lista;
    ASSERT_TRUE(lista.Buscar("status=Ativo&"));
    lista.memTable(1).first();
    EXPECT_EQ(lista.memTable(1).fieldByName("clientSecret").asString(), "");
    EXPECT_EQ(lista.memTable(1).fieldByName("layoutBoleto").asString(), "1");

    ASSERT_TRUE(buscarPorId(*f, ref));
    f->btnAlterarClick(f->btnAlterar);
    EXPECT_EQ(u.EXcbxLayoutBoleto->currentText(), "Cnab 240");
    EXPECT_EQ(u.EXcbxModeloImpBoleto->currentIndex(), 2);
    EXPECT_EQ(u.edtGBClientSecret->text(), "segredo-do-banco") << "the locked read of the edit page has them";
    EXPECT_TRUE(u.edtNumero->isReadOnly());
    EXPECT_TRUE(u.edtConta->isReadOnly());
    u.EXcbxLayoutBoleto->setCurrentIndex(0);
    EXPECT_EQ(valorGrade(*f, "layoutBoleto"), "0");
    responder(DialogResult::Yes);
    f->btnGravarClick(nullptr);
    ASSERT_EQ(textos(), std::vector<std::string>{kGravar});

    // Saved from a row read without them, the stored credentials stay.
    TClassBanco semSegredo;
    semSegredo.Referencia = static_cast<std::int32_t>(ref);
    semSegredo.Descricao = "Banco do Brasil";
    ASSERT_TRUE(lista.Alterar(semSegredo));
    ASSERT_TRUE(buscarPorId(*f, ref));
    f->btnAlterarClick(f->btnAlterar);
    EXPECT_EQ(u.edtGBClientSecret->text(), "segredo-do-banco");
    f->btnCancelarClick(nullptr);
}

TEST_F(CadastrosRegrasTelaTest, NumeracaoDaSerieNuncaDesce) {
    const std::int64_t ref = inserir(
        "CfopSMN", {{"descricao", "NFC-e"}, {"serie", "1"}, {"modelo", "65"}, {"numeracao_Nf", 120}, {"status", "Ativo"}});
    auto f = abrirCadastro<TfrmCfop_SerieModelo>();
    ASSERT_TRUE(buscarPorId(*f, ref));
    f->btnAlterarClick(f->btnAlterar);
    EXPECT_EQ(f->NumeroSequencialAnterior, 120);
    digitar(*f, "edtNumeracao_Nf", "119");
    f->btnGravarClick(nullptr);
    EXPECT_EQ(textos(), std::vector<std::string>{"Não é possível alterar a numeração da Nota para um número menor que "
                                                 "o anterior. Número anterior: 120"});
    EXPECT_TRUE(f->isEmEdicao);

    // Notes issued meanwhile moved the stored number on: the page's 121 is stale.
    const std::string auth = "Basic " + base64::encode(ana.login + ":" + ana.token);
    f->btnCancelarClick(nullptr);
    TDmCfopSMN outro;
    {
        backend::ServiceRequest req{backend::ServiceKind::Adm, "POST", service->settings().basePath + "CfopSMN",
                                    auth,
                                    nlohmann::json{{"referencia", ref}, {"baseDadosCliente", ana.refCliente},
                                                   {"numeracao_Nf", 125}}
                                        .dump()};
        ASSERT_EQ(service->handle(req).status, 200);
    }
    ASSERT_TRUE(buscarPorId(*f, ref));
    f->btnAlterarClick(f->btnAlterar);
    f->NumeroSequencialAnterior = 120; // as when the page had opened before those notes
    digitar(*f, "edtNumeracao_Nf", "121");
    f->btnGravarClick(nullptr);
    EXPECT_EQ(textos(), std::vector<std::string>{"Não é possível alterar a numeração da Nota para um número menor que "
                                                 "o anterior. Número anterior: 125"});
    digitar(*f, "edtNumeracao_Nf", "125");
    responder(DialogResult::Yes);
    f->btnGravarClick(nullptr);
    EXPECT_EQ(textos(), std::vector<std::string>{kGravar});
}

TEST_F(CadastrosRegrasTelaTest, FreteGravaOsBairrosEOCheckListMostraFaltasEmVermelho) {
    auto f = abrirCadastro<TfrmFreteTipo>();
    auto& u = f->Controles();
    f->btnInserirClick(f->btnInserir);
    EXPECT_EQ(valorGrade(*f, "tipoFrete"), "Retirar na Loja");
    EXPECT_FALSE(u.pnlEndereco->isVisibleTo(f.get()));
    u.cbxTipoFrete->setCurrentIndex(1);
    f->cbxTipoFreteClosePopup();
    EXPECT_TRUE(u.pnlEndereco->isVisibleTo(f.get()));
    digitar(*f, "edtDescricao", "Entrega própria");
    struct Bairro {
        const char *cidade, *bairro, *valor;
    } bairros[] = {{"Lages", "Centro", "5,00"}, {"Lages", "Coral", "7,50"}, {"Lages", "Guarujá", "0"}};
    for (std::size_t i = 0; i < std::size(bairros); ++i) {
        if (i > 0)
            f->btnInserirEndClick();
        digitar(*f, "edtBairroCidade", bairros[i].cidade);
        digitar(*f, "edtBairroBairro", bairros[i].bairro);
        digitar(*f, "edtBairroValorFrete", bairros[i].valor);
    }
    // The first neighbourhood fails on the server: the freight type is kept, once.
    armar(R"({"modo":"status500","vezes":1,"recurso":"FreteBairro"})");
    responder(DialogResult::Yes);
    f->btnGravarClick(nullptr);
    EXPECT_EQ(textos().front(), kIncluir);
    EXPECT_TRUE(f->isEmEdicao) << "saving again alters the freight type";
    responder(DialogResult::Yes);
    f->btnGravarClick(nullptr);
    EXPECT_EQ(textos(), std::vector<std::string>{kGravar});
    EXPECT_FALSE(f->isEmEdicao);
    f->btnBuscarNovoClick(nullptr);
    EXPECT_EQ(linhas(*f), 1) << "one freight type, not two";
    const std::string ref = f->ReferenciaAtual();
    TDmFreteBairro gravados;
    ASSERT_TRUE(gravados.Buscar("fretetiporef=" + ref + "&"));
    Dataset& t = gravados.memTable(1);
    ASSERT_EQ(t.recordCount(), 3);
    for (t.first(); !t.eof(); t.next()) {
        EXPECT_EQ(t.fieldByName("freteTipo_Ref").asString(), ref);
        EXPECT_EQ(t.fieldByName("descricao").asString(),
                  t.fieldByName("cidade").asString() + " : " + t.fieldByName("bairro").asString());
    }

    TfrmFreteTipoCheckList lista;
    lista.CornerButton1Click();
    auto* log = lista.Controles().ListView1;
    ASSERT_EQ(log->topLevelItemCount(), 1);
    EXPECT_EQ(log->topLevelItem(0)->text(0), "*Bairros do Cadastro");
    EXPECT_EQ(log->topLevelItem(0)->text(1), QString::fromUtf8("Lages - Guarujá"));
    EXPECT_EQ(log->topLevelItem(0)->foreground(1).color().rgba(), TfrmFreteTipoCheckList::kVermelho);
    EXPECT_TRUE(lista.Controles().Label1->text().startsWith("Bairros do Cadastro - "));
    EXPECT_NE(lista.Controles().Label1->styleSheet().indexOf("ff0000"), -1);
    EXPECT_EQ(lista.Controles().Label7->text(), QString::fromUtf8("Verificação Concluída"));
}

TEST_F(CadastrosRegrasTelaTest, CheckListSemFaltasFicaVerde) {
    TfrmFreteTipoCheckList lista;
    lista.CornerButton1Click();
    auto* log = lista.Controles().ListView1;
    ASSERT_EQ(log->topLevelItemCount(), 1);
    EXPECT_TRUE(log->topLevelItem(0)->text(1).endsWith(QString::fromUtf8(" - Todos os bairros cadastrados estão com frete ok")));
    EXPECT_EQ(log->topLevelItem(0)->foreground(0).color().rgba(), TfrmFreteTipoCheckList::kVerde);
}

TEST_F(CadastrosRegrasTelaTest, ListaDeComprasSoSeApagaDepoisDeConfirmar) {
    inserir("ListaCompra", {{"status", "Ativo"}, {"quantidade", 2}});
    auto f = abrirCadastro<TfrmListaCompra>();
    ASSERT_EQ(linhas(*f), 1);
    responder(DialogResult::No);
    f->lblbtnApagarLIstaCompraClick();
    EXPECT_EQ(textos(), std::vector<std::string>{"Deseja realmente apagar toda a lista de compras ?"});
    EXPECT_EQ(linhas(*f), 1);
    responder(DialogResult::Yes);
    f->lblbtnApagarLIstaCompraClick();
    textos();
    EXPECT_EQ(linhas(*f), 0);
}

TEST_F(CadastrosRegrasTelaTest, UsuarioLigadoAOutroVendedorEhRecusado) {
    const std::string usuario = std::to_string(ana.usuarioRef);
    const std::int64_t primeiro = inserir("Vendedor", {{"nome", "Ana"}, {"usuario_Ref", ana.usuarioRef}, {"status", "Ativo"}});
    auto f = abrirCadastro<TfrmVendedor>();
    f->btnInserirClick(f->btnInserir);
    digitar(*f, "edtNome", "Bruno");
    digitar(*f, "edtUsuario_Ref", usuario.c_str());
    EXPECT_EQ(textos(), std::vector<std::string>{"Usuário já cadastrado em outro vendedor."});
    EXPECT_EQ(valorGrade(*f, "usuario_Ref"), "");
    f->btnCancelarClick(nullptr);

    ASSERT_TRUE(buscarPorId(*f, primeiro));
    f->btnAlterarClick(f->btnAlterar);
    digitar(*f, "edtUsuario_Ref", usuario.c_str());
    EXPECT_TRUE(textos().empty()) << "its own user again";
    EXPECT_EQ(valorGrade(*f, "usuario_Ref"), usuario);
    EXPECT_FALSE(valorGrade(*f, "usuario_Nome").empty());
    f->btnCancelarClick(nullptr);
}

} // namespace
} // namespace qv::test
