// The boleto manager against the stand-in back end, with scripted dialogs.
#include "records/editors/TfrmBoleto.h"

#include <fstream>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "app/TListView.h"
#include "platform/dataset/Dataset.h"
#include "printing/boleto/TDmBoleto.h"
#include "data/connection/TDmPrincipal.h"
#include "records/data/TDmRegistroCompleto.h"
#include "records/editors/TfrmRegistroCompleto.h"
#include "tests/records/editors/EditoresTeste.h"
#include "tests/support/ValoresTeste.h"

namespace qv::test {
namespace {

using qv::teste::m;

class TfrmBoletoTest : public EditoresTeste {
protected:
    std::int64_t banco_ = 0, parcela_ = 0;

    void SetUp() override {
        EditoresTeste::SetUp();
        banco_ = inserir("Banco", {{"numero", "033"},
                                   {"descricao", "Santander Loja"},
                                   {"agencia", "12"},
                                   {"conta", "6789"},
                                   {"codigoNoBanco", "345"},
                                   {"nossoNumero", 100},
                                   {"modeloImpBoleto", "0"},
                                   {"status", "Ativo"}});
        parcela_ = inserir("Registro", {{"tipoRegistro", "C"},
                                        {"modeloRegistro", "CR"},
                                        {"executado", "Não"},
                                        {"descricao", "Mensalidade dezembro"},
                                        {"empresa_Ref", clienteMaria},
                                        {"empresa_Razao", "Maria Aparecida Souza"},
                                        {"banco_Ref", banco_},
                                        {"tipoDocumento_Desc", "Boleto"},
                                        {"valor", 150},
                                        {"valorTotal", 150},
                                        {"vencimento", "2026-12-28T00:00:00.000Z"}});
        ASSERT_GT(banco_, 0);
        ASSERT_GT(parcela_, 0);
        textos();
    }

    std::unique_ptr<TfrmBoleto> abrir() {
        std::unique_ptr<TfrmBoleto> f(CriarFormulario<TfrmBoleto>(nullptr, ModoCriacao::CreateSemLinkDireto));
        f->resize(1100, 620);
        f->show();
        return f;
    }
    void emitir(TfrmBoleto& f, const char* tipo, const char* modelo, const char* executado, const char* documento) {
        f.EmitirBoleto(static_cast<int>(parcela_), static_cast<int>(clienteMaria), static_cast<int>(banco_), tipo,
                       modelo, "Maria Aparecida Souza", "Mensalidade dezembro", "", executado, m("150"), m("0.5"),
                       m("0.5"), m("0"), m("0"), documento);
    }
    // The account's bank-file data: CNAB 240 layout, wallet and transmission code.
    void contaComArquivos() {
        auto conta = pedir("GET", "Banco/id=" + std::to_string(banco_) + "&");
        if (conta.is_array())
            conta = conta.at(0);
        ASSERT_EQ(conta.value("numero", ""), "033");
        conta["layoutBoleto"] = "1";
        conta["carteira"] = "101";
        conta["codigoTransmissao"] = "123400001234567";
        pedir("POST", "Banco", conta.dump());
    }
    void escolherBanco(QComboBox* c) {
        c->setCurrentIndex(c->findData(static_cast<int>(banco_)));
        ASSERT_GE(c->currentIndex(), 0);
    }
};

TEST_F(TfrmBoletoTest, QuandoOBotaoEmitirSeAcende) {
    struct Caso {
        const char *tipo, *modelo, *executado, *documento;
        bool emitir;
    };
    const Caso casos[] = {
        {"C", "CR", "Não", "Boleto", true},
        {"D", "CR", "Não", "Boleto", false},   // debit
        {"C", "PD", "Não", "Boleto", false},   // product loss
        {"C", "CR", "Não", "Dinheiro", false}, // not paid by boleto
        {"C", "CR", " sim ", "BOLETO BANCÁRIO", false}, // settled already
    };
    for (const auto& c : casos) {
        auto f = abrir();
        emitir(*f, c.tipo, c.modelo, c.executado, c.documento);
        EXPECT_EQ(f->btnEmitir->isEnabled(), c.emitir) << c.tipo << c.modelo << c.executado << c.documento;
        EXPECT_EQ(f->edtEmitirValor->text().toStdString(), "150,00");
        EXPECT_EQ(f->edtEmitirBanco->text().toStdString(), std::to_string(banco_) + " - Santander Loja");
        EXPECT_EQ(f->edtEmitirTipo->text(), c.tipo[0] == 'C' ? QStringLiteral("Crédito") : QStringLiteral("Débito"));
    }
}

TEST_F(TfrmBoletoTest, EmissaoSegundaViaECancelamento) {
    auto f = abrir();
    emitir(*f, "C", "CR", "Não", "Boleto");
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Gerenciamento de Boleto"));
    EXPECT_EQ(f->btnEmitir->text(), QStringLiteral("Emitir Boleto"));
    EXPECT_FALSE(f->lblSegundaVia->isVisible());
    desenhar(f.get(), "boleto-emitir");

    f->btnEmitirClick();
    const auto t = textos();
    ASSERT_EQ(t.size(), 2u);
    // The account has no wallet, so the bank's layout gives no slip.
    EXPECT_EQ(t[0], "O boleto foi emitido, mas o PDF não pôde ser gerado: Boleto do banco 033: carteira \"\" "
                    "não prevista no leiaute do banco (101, 102 ou 201).");
    EXPECT_EQ(t[1], "Este servidor não envia boletos por e-mail.");
    EXPECT_EQ(f->btnEmitir->text(), QStringLiteral("Emitir 2ª via Boleto"));
    EXPECT_TRUE(f->lblSegundaVia->isVisible());
    EXPECT_TRUE(f->btnCancelarBoleto->isVisible());
    desenhar(f.get(), "boleto-segunda-via");

    responder(DialogResult::No);
    f->btnCancelarBoletoClick();
    EXPECT_EQ(textos(), std::vector<std::string>{"Deseja realmente cancelar este boleto?"});
    EXPECT_TRUE(f->lblSegundaVia->isVisible());
    responder(DialogResult::Yes);
    f->btnCancelarBoletoClick();
    textos();
    EXPECT_EQ(f->btnEmitir->text(), QStringLiteral("Emitir Boleto"));
    EXPECT_FALSE(f->btnCancelarBoleto->isVisible());
}

// From the record list: "Gerenciar Boleto" on the row opens the manager on
// that installment; the list is read again when it closes.
TEST_F(TfrmBoletoTest, AbertoDaListaDeRegistros) {
    std::unique_ptr<TfrmRegistroCompleto> f(CriarFormulario<TfrmRegistroCompleto>(nullptr, ModoCriacao::Create));
    if (auto p = dmPrincipalPtr())
        p->AtualizacaoArquivosCompleta = true;
    f->resize(1280, 800);
    f->show();
    f->FiltroAtual = "empresa_Ref=" + std::to_string(clienteMaria) + "&";
    f->btnBuscarNovoClick(nullptr);
    f->FiltroAtual.clear();
    esperar();
    Dataset* t = f->TabelaPrincipal();
    int linha = -1, i = 0;
    for (t->first(); !t->eof(); t->next(), ++i)
        if (t->fieldByName("referencia").asInteger() == parcela_)
            linha = i;
    ASSERT_GE(linha, 0);
    selecionar(*f, linha);
    desenhar(f.get(), "boleto-registros");

    QString titulo, registro, empresa;
    bool podeEmitir = false;
    servicos->aoExecutarModal = [&](QWidget* w) {
        auto* b = qobject_cast<TfrmBoleto*>(w);
        ASSERT_NE(b, nullptr);
        titulo = b->windowTitle();
        registro = b->edtEmitirRegistro->text();
        empresa = b->edtEmitirEmpresa->text();
        podeEmitir = b->btnEmitir->isEnabled();
        b->btnEmitirClick();
    };
    auto* botao = f->findChild<QPushButton*>(QStringLiteral("btnEmitirBoleto"));
    ASSERT_NE(botao, nullptr);
    EXPECT_EQ(botao->text(), QStringLiteral("Gerenciar Boleto"));
    botao->click();
    servicos->aoExecutarModal = nullptr;
    EXPECT_EQ(titulo, QStringLiteral("Gerenciamento de Boleto"));
    EXPECT_EQ(registro, QString::number(parcela_));
    EXPECT_EQ(empresa, QString::number(clienteMaria) + QStringLiteral(" - Maria Aparecida Souza"));
    EXPECT_TRUE(podeEmitir);
    textos();
    // The list read again shows the installment with its boleto.
    bool achada = false;
    for (t->first(); !t->eof(); t->next())
        if (t->fieldByName("referencia").asInteger() == parcela_) {
            achada = true;
            EXPECT_EQ(t->fieldByName("boletoGerado").asString(), "Sim");
        }
    EXPECT_TRUE(achada);
}

TEST_F(TfrmBoletoTest, RemessaListaMarcaCoresEArquivoGerado) {
    auto f = abrir();
    emitir(*f, "C", "CR", "Não", "Boleto");
    f->chkEnviarEmail->setChecked(false);
    f->btnEmitirClick();
    textos();
    f->tbcDados->setCurrentWidget(f->tbiRemessa);

    f->btnremessaCarregarClick();
    EXPECT_EQ(textos(), std::vector<std::string>{"Selecione um banco para prosseguir"});
    escolherBanco(f->cbxRemessaBanco);
    f->btnremessaCarregarClick();
    TListViewItens* itens = f->lvwListagemRemessa->Items();
    ASSERT_EQ(itens->Count(), 1);
    EXPECT_EQ(itens->Item(0)->CheckTag, QStringLiteral("S"));
    bool verde = false;
    for (auto it = itens->Item(0)->Textos.begin(); it != itens->Item(0)->Textos.end(); ++it)
        verde = verde || (it.key().endsWith(QLatin1String("#cor")) && it.value().toString() == QLatin1String("#008000"));
    EXPECT_TRUE(verde) << "a boleto to register is green "
                       << QStringList(itens->Item(0)->Textos.keys()).join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(f->btnRemessaGerar->isEnabled());
    desenhar(f.get(), "boleto-remessa");

    // The account has no bank-file layout yet: the server says which there are and nothing is saved.
    const auto destino = dir.path() / "20261217.rem";
    servicos->arquivos = {QString::fromStdString(destino.string())};
    f->btnRemessaGerarClick();
    EXPECT_EQ(textos(), (std::vector<std::string>{
                            "Erro! O banco 033 não tem arquivo remessa CNAB 400 neste sistema; há para: 237 (CNAB "
                            "400), 033 (CNAB 240).",
                            "Erro ao atualizar Número Remessa do boleto\rEntre em contato com o suporte do "
                            "sistema"}));
    EXPECT_FALSE(std::filesystem::exists(destino));

    contaComArquivos();
    // The own company is not registered yet: the server says so and nothing is saved.
    servicos->arquivos = {QString::fromStdString(destino.string())};
    f->btnRemessaGerarClick();
    EXPECT_EQ(textos(), (std::vector<std::string>{
                            "Erro! Cadastre a própria empresa (CNPJ e razão social) antes de gerar a remessa.",
                            "Erro ao atualizar Número Remessa do boleto\rEntre em contato com o suporte do "
                            "sistema"}));
    EXPECT_FALSE(std::filesystem::exists(destino));

    pedir("POST", "Cliente",
          nlohmann::json{{"referencia", clienteMaria}, {"razaoSocial", "Maria Aparecida Souza"}, {"nomeFantasia", "Maria"},
                         {"status", "Ativo"}, {"tipoPessoa", "F"}, {"cpf", "123.456.789-09"},
                         {"baseDadosCliente", ana.refCliente}, {"referenciaLogin", ana.referenciaLogin}}
              .dump());
    inserir("MinhaEmpresa", {{"cnpjCpf", "11.222.333/0001-81"}, {"razaoSocial", "Loja Exemplo Ltda"}});
    inserir("Endereco", {{"empresa_Ref", clienteMaria}, {"logradouro", "Rua das Flores"}, {"numero", "10"},
                         {"bairro", "Centro"}, {"cidade", "Lages"}, {"estado", "SC"}, {"cep", "88501-000"}});
    servicos->arquivos = {QString::fromStdString(destino.string())};
    f->btnRemessaGerarClick();
    EXPECT_EQ(textos(), std::vector<std::string>{"Arquivo Remessa gerado com sucesso"});
    ASSERT_TRUE(std::filesystem::exists(destino));
    EXPECT_EQ(std::filesystem::file_size(destino), 6u * 242) << "a CNAB 240 file with one title";
    EXPECT_EQ(itens->Count(), 0) << "the sent boleto leaves the list";
    EXPECT_FALSE(f->btnRemessaGerar->isEnabled());
    desenhar(f.get(), "boleto-remessa-gerada");

    // A cancellation asked for comes back, in orange, for the next file.
    f->DmBoleto->CancelarBoleto(std::to_string(parcela_));
    f->btnremessaCarregarClick();
    ASSERT_EQ(itens->Count(), 1);
    bool laranja = false;
    for (auto it = itens->Item(0)->Textos.begin(); it != itens->Item(0)->Textos.end(); ++it)
        laranja = laranja || it.value().toString() == QLatin1String("#FF8C00");
    EXPECT_TRUE(laranja);
    itens->Item(0)->CheckTag = QStringLiteral("N");
    f->btnRemessaGerarClick();
    EXPECT_EQ(textos(), std::vector<std::string>{"Nenhum boleto foi selecionado."});
}

TEST_F(TfrmBoletoTest, RetornoTotalCoresEExecucaoUmaVez) {
    auto f = abrir();
    emitir(*f, "C", "CR", "Não", "Boleto");
    f->chkEnviarEmail->setChecked(false);
    f->btnEmitirClick();
    textos();
    f->tbcDados->setCurrentWidget(f->tbiRetorno);
    f->btnRetornoCarregarClick();
    EXPECT_EQ(textos(), std::vector<std::string>{"Selecione um banco para prosseguir"});

    // The rows a return file gives, as the back end answers them.
    Dataset& r = f->DmBoleto->memTable(TDmBoleto::SlotRetorno);
    struct Linha {
        const char *nosso, *empresa, *status;
        int registro;
        const char *valor, *juros;
    };
    const Linha linhas[] = {
        {"101", "Maria Aparecida Souza", "Boleto a executar", static_cast<int>(parcela_), "150", "0.10"},
        {"88", "Comercial Parado Ltda", "Boleto já executado", 999, "40", "0"},
        {"77", "Desconhecido", "Boleto não existe no sistema", 0, "12.5", "0"},
    };
    for (const auto& l : linhas) {
        r.append();
        r.fieldByName("NossoNumero").setString(l.nosso);
        r.fieldByName("Empresa").setString(l.empresa);
        r.fieldByName("Conta").setString("6789");
        r.fieldByName("Status").setString(l.status);
        r.fieldByName("Registro_Ref").setInteger(l.registro);
        r.fieldByName("Valor").setCurrency(m(l.valor));
        r.fieldByName("Juros").setCurrency(m(l.juros));
        r.fieldByName("DataPagamento").setDateTime(*DateTime::fromDate(2026, 12, 29));
        r.post();
    }
    f->preencherRetorno();
    EXPECT_EQ(f->lblTotalExecutar->text(), QStringLiteral("Total a executar: 150,10"));
    EXPECT_TRUE(f->btnRetornoExecutar->isEnabled());
    const char* cores[] = {"#008000", "#FF8C00", "#FF0000"};
    for (int i = 0; i < 3; ++i) {
        bool achou = false;
        const auto& textosItem = f->lvwListagemRetorno->Items()->Item(i)->Textos;
        for (auto it = textosItem.begin(); it != textosItem.end(); ++it)
            achou = achou || it.value().toString() == QLatin1String(cores[i]);
        EXPECT_TRUE(achou) << i;
    }
    desenhar(f.get(), "boleto-retorno");

    f->btnRetornoExecutarClick();
    EXPECT_EQ(textos(), std::vector<std::string>{"Boletos executados com sucesso"});
    EXPECT_FALSE(f->btnRetornoExecutar->isEnabled()) << "nothing is left to settle";
    EXPECT_EQ(f->lblTotalExecutar->text(), QStringLiteral("Total a executar: 0,00"));
    TDmRegistroCompleto dm;
    ASSERT_TRUE(dm.Buscar("id=" + std::to_string(parcela_)));
    EXPECT_EQ(dm.memTable(1).fieldByName("executado").asString(), "Sim");
    EXPECT_EQ(dm.memTable(1).fieldByName("valorTotal").asCurrency(), m("150.1"));
}

// A record of the return file: the text written at its 1-based positions, the
// rest in blanks.
std::string registro240(std::initializer_list<std::pair<int, std::string>> campos) {
    std::string l(240, ' ');
    for (const auto& [pos, texto] : campos)
        l.replace(static_cast<std::size_t>(pos - 1), texto.size(), texto);
    return l + "\r\n";
}

// Santander's CNAB 240 return: the boleto 101 (digit 5) paid with 0,10 of
// interest, and a boleto the system does not know.
std::string retornoSantander() {
    return registro240({{1, "03300000"}, {143, "2"}}) + registro240({{1, "03300011T"}}) +
           registro240({{1, "0330001300001T 061234501234567890"}, {41, "0000000001015"}, {78, "000000000015000"}}) +
           registro240({{1, "0330001300002U 06000000000000010"}, {78, "000000000015010"}, {138, "2912202630122026"}}) +
           registro240({{1, "0330001300003T 061234501234567890"}, {41, "0000000099990"}, {78, "000000000001250"}}) +
           registro240({{1, "0330001300004U 06000000000000000"}, {78, "000000000001250"}, {138, "2912202630122026"}}) +
           registro240({{1, "03300015"}, {18, "000006"}}) + registro240({{1, "03399999"}, {18, "000001000008"}});
}

TEST_F(TfrmBoletoTest, RetornoDoBancoCarregadoEExecutadoUmaVez) {
    contaComArquivos();
    auto f = abrir();
    emitir(*f, "C", "CR", "Não", "Boleto");
    f->chkEnviarEmail->setChecked(false);
    f->btnEmitirClick();
    textos();
    f->tbcDados->setCurrentWidget(f->tbiRetorno);
    escolherBanco(f->cbxRetornoBanco);
    const auto arquivo = dir.path() / "CB291226.RET";

    // A file cut short is refused and the list stays empty.
    std::ofstream(arquivo, std::ios::binary) << retornoSantander().substr(0, 3 * 242 + 100);
    servicos->arquivos = {QString::fromStdString(arquivo.string())};
    f->btnRetornoCarregarClick();
    EXPECT_EQ(textos(), std::vector<std::string>{"O arquivo retorno está incompleto ou corrompido: a linha 4 tem 100 "
                                                 "caracteres, e o layout pede 240."});
    EXPECT_EQ(f->lvwListagemRetorno->Items()->Count(), 0);
    EXPECT_FALSE(f->btnRetornoExecutar->isEnabled());

    std::ofstream(arquivo, std::ios::binary | std::ios::trunc) << retornoSantander();
    servicos->arquivos = {QString::fromStdString(arquivo.string())};
    f->btnRetornoCarregarClick();
    EXPECT_EQ(textos(), std::vector<std::string>{});
    Dataset& r = f->DmBoleto->memTable(TDmBoleto::SlotRetorno);
    struct Linha {
        const char *nosso, *status;
        const char *valor, *juros;
    };
    const Linha linhas[] = {
        {"101", "Boleto a executar", "150", "0.1"},
        {"9999", "Boleto não existe no sistema", "12.5", "0"},
    };
    ASSERT_EQ(r.recordCount(), 2);
    r.first();
    for (const auto& l : linhas) {
        EXPECT_EQ(r.fieldByName("NossoNumero").asString(), l.nosso);
        EXPECT_EQ(r.fieldByName("Status").asString(), l.status) << l.nosso;
        EXPECT_EQ(r.fieldByName("Valor").asCurrency(), m(l.valor)) << l.nosso;
        EXPECT_EQ(r.fieldByName("Juros").asCurrency(), m(l.juros)) << l.nosso;
        r.next();
    }
    EXPECT_EQ(f->lblTotalExecutar->text(), QStringLiteral("Total a executar: 150,10"));
    EXPECT_TRUE(f->btnRetornoExecutar->isEnabled());
    desenhar(f.get(), "boleto-retorno-arquivo");

    f->btnRetornoExecutarClick();
    EXPECT_EQ(textos(), std::vector<std::string>{"Boletos executados com sucesso"});
    TDmRegistroCompleto dm;
    ASSERT_TRUE(dm.Buscar("id=" + std::to_string(parcela_)));
    EXPECT_EQ(dm.memTable(1).fieldByName("executado").asString(), "Sim");
    EXPECT_EQ(dm.memTable(1).fieldByName("valorTotal").asCurrency(), m("150.1"));

    // The same file again: the installment is already settled, nothing is left to execute.
    servicos->arquivos = {QString::fromStdString(arquivo.string())};
    f->btnRetornoCarregarClick();
    textos();
    r.first();
    EXPECT_EQ(r.fieldByName("Status").asString(), "Boleto já executado");
    EXPECT_EQ(f->lblTotalExecutar->text(), QStringLiteral("Total a executar: 0,00"));
    EXPECT_FALSE(f->btnRetornoExecutar->isEnabled());
    ASSERT_TRUE(dm.Buscar("id=" + std::to_string(parcela_)));
    EXPECT_EQ(dm.memTable(1).fieldByName("valorTotal").asCurrency(), m("150.1"));
    desenhar(f.get(), "boleto-retorno-executado");
}

} // namespace
} // namespace qv::test
