#include "tests/app/TfrmAmostra.h"

#include "app/Controles.h"
#include "app/TBindSource.h"
#include "app/TListView.h"
#include "data/catalog/DefBancoDados.h"
#include "data/classes/MemTableSetup.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qv {
namespace {

template <class W> W* controle(QWidget* pai, const char* nome, int tag = 0, const QString& hint = {}) {
    auto* w = new W(pai);
    w->setObjectName(QLatin1String(nome));
    SetTag(w, tag);
    if (!hint.isEmpty())
        SetHint(w, hint);
    return w;
}

void definirTabela(Dataset& ds, int tabela) {
    std::vector<CatalogFieldSpec> campos;
    for (const DefCampo& c : DefBancoDados(tabela).ListaCampos()) {
        campos.push_back({c.NomeNaClasse, c.TipoCampo, c.TamanhoDado});
    }
    definirCampos(campos, ds);
    ds.open();
}

} // namespace

TfrmAmostra::TfrmAmostra(QWidget* owner, ModoCriacao modo) : TfrmPadrao(owner, modo) {
    auto* corpo = new QWidget(lytPrincipal);
    auto* grade = new QGridLayout(corpo);
    auto* esquerda = new QFormLayout;
    auto* direita = new QFormLayout;
    grade->addLayout(esquerda, 0, 0);
    grade->addLayout(direita, 0, 1);

    edtReferencia = controle<QLineEdit>(corpo, "edtReferencia");
    edtRazaoSocial = controle<QLineEdit>(corpo, "edtRazaoSocial", 1, QString::fromUtf8("Razão Social"));
    edtNomeFantasia = controle<QLineEdit>(corpo, "edtNomeFantasia", 0, "Nome Fantasia");
    edtCnpj = controle<QLineEdit>(corpo, "edtCnpj", 0, "CNPJ");
    edtCpf = controle<QLineEdit>(corpo, "edtCpf", 0, "CPF");
    cbxInscEstadual = controle<QComboBox>(corpo, "cbxInscEstadual");
    cbxInscEstadual->setEditable(true);
    cbxInscEstadual->addItems({QString(), "Isento", QString::fromUtf8("Não Contribuinte")});
    cbxStatus = controle<QComboBox>(corpo, "cbxStatus", 1, "Status");
    cbxStatus->setEditable(true);
    cbxStatus->addItems({"Ativo", "Inativo"});
    edtEmail = controle<QLineEdit>(corpo, "edtEmail", 0, "Email");
    edtLimiteCredito = controle<QLineEdit>(corpo, "edtLimiteCredito");
    edtLimiteCredito->setAlignment(Qt::AlignRight);
    edtTabelaProduto_Ref = controle<QLineEdit>(corpo, "edtTabelaProduto_Ref");
    edtDataCadastro = controle<TDateEdit>(corpo, "edtDataCadastro");
    edtDataNascimento = controle<TDateEdit>(corpo, "edtDataNascimento", 1, "Nascimento");
    edtObs = controle<QPlainTextEdit>(corpo, "edtObs");
    edtObs->setFixedHeight(48);
    edtEnderecoCep = controle<QLineEdit>(corpo, "edtEnderecoCep", 0, "CEP");
    edtEnderecoTelefone = controle<QLineEdit>(corpo, "edtEnderecoTelefone", 0, "Telefone");

    esquerda->addRow(QString::fromUtf8("Referência"), edtReferencia);
    esquerda->addRow(QString::fromUtf8("Razão Social *"), edtRazaoSocial);
    esquerda->addRow("Nome Fantasia", edtNomeFantasia);
    esquerda->addRow("CNPJ", edtCnpj);
    esquerda->addRow("CPF", edtCpf);
    esquerda->addRow(QString::fromUtf8("Inscrição Estadual"), cbxInscEstadual);
    esquerda->addRow("Status *", cbxStatus);
    direita->addRow("E-mail", edtEmail);
    direita->addRow(QString::fromUtf8("Limite de Crédito"), edtLimiteCredito);
    direita->addRow("Tabela de Produto", edtTabelaProduto_Ref);
    direita->addRow("Data Cadastro", edtDataCadastro);
    direita->addRow("Nascimento *", edtDataNascimento);
    direita->addRow("CEP", edtEnderecoCep);
    direita->addRow("Telefone", edtEnderecoTelefone);
    grade->addWidget(new QLabel("Obs", corpo), 1, 0, 1, 2);
    grade->addWidget(edtObs, 2, 0, 1, 2);
    layoutPrincipal()->addWidget(corpo);

    // The list and its header scroll sideways together.
    scrLista = new QScrollArea(lytPrincipal);
    scrLista->setObjectName("scrLista");
    auto* conteudo = new QWidget;
    auto* vl = new QVBoxLayout(conteudo);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(0);
    pnlGridCabecalho = new QWidget(conteudo);
    pnlGridCabecalho->setObjectName("pnlGridCabecalho");
    pnlGridCabecalho->setFixedHeight(30);
    pnlGridCabecalho->setAttribute(Qt::WA_StyledBackground);
    pnlGridCabecalho->setStyleSheet("#pnlGridCabecalho { background: #EEEEEE; }");
    lvwListagemVendas = new TListView(conteudo);
    lvwListagemVendas->setObjectName("lvwListagemVendas");
    lvwListagemVendas->setObjetosAparencia([] {
        QStringList nomes;
        for (const std::string& n : objetosListagemPadrao())
            nomes << QString::fromStdString(n);
        return nomes;
    }());
    vl->addWidget(pnlGridCabecalho);
    vl->addWidget(lvwListagemVendas);
    scrLista->setWidget(conteudo);
    scrLista->setWidgetResizable(true);
    layoutPrincipal()->addWidget(scrLista, 1);
}

TfrmAmostra::~TfrmAmostra() {
    DesligarTabelas();
}

void TfrmAmostra::FormCreate() {
    PermissaoAcesso("Empresa", nullptr, 7, 1, "Cliente/excluido=false&", true, true, true, false);
    TfrmPadrao::FormCreate();
    definirTabela(empresa, 7);
    definirTabela(endereco, 8);
    definirTabela(vendas, 78);
    bdsPadrao->setDataSet(&empresa);
    bdsPadraoAux->setDataSet(&endereco);
    bdsPadraoA->setDataSet(&vendas);
    AtribuirMascaraCnpj(edtCnpj);
    AtribuirMascaraCpf(edtCpf);
    AtribuirEmail(edtEmail);
    AtribuirMascaraCep(edtEnderecoCep);
    AtribuirMascaraTelefone(edtEnderecoTelefone);
    definirGridPadrao(78, lvwListagemVendas, bdsPadraoA, pnlGridCabecalho, true, true, true,
                      cmdPadrao()->GetLinkDireto());
    ExibirTitulo("Cadastro Empresa");
}

void TfrmAmostra::VincularTabelas() {
    VincularCamposEdicao(7, QString(), bdsPadrao);
    VincularCamposEdicao(8, "Endereco", bdsPadraoAux);
    cmdPadrao()->SetIsVincularCampo(false);
}

void TfrmAmostra::ConfigurarModoEdicao(bool) {}

void preencherAmostra(TfrmAmostra& f, int vendas) {
    f.empresa.append();
    f.empresa.fieldByName("referencia").setInteger(42);
    f.empresa.fieldByName("razaoSocial").setString("Mercado Boa Vista Ltda");
    f.empresa.fieldByName("nomeFantasia").setString("Boa Vista");
    f.empresa.fieldByName("status").setString("Ativo");
    f.empresa.fieldByName("limiteCredito").setCurrency(Currency::fromRaw(15'000'000));
    f.empresa.fieldByName("dataCadastro").setDateTime(*DateTime::fromDate(2026, 3, 14));
    f.empresa.post();
    f.endereco.append();
    f.endereco.fieldByName("referencia").setInteger(7);
    f.endereco.fieldByName("cep").setString("88000-000");
    f.endereco.post();
    const char* clientes[] = {"Mercado Boa Vista Ltda", "Padaria Pão Quente", "Farmácia Central",
                              "Loja do Zé"};
    for (int i = 0; i < vendas; ++i) {
        f.vendas.append();
        f.vendas.fieldByName("referencia").setInteger(1000 + i);
        f.vendas.fieldByName("dataCadastro").setDateTime(*DateTime::fromDate(2026, 12, 1 + i % 28));
        f.vendas.fieldByName("status").setString(i % 3 == 0 ? "Aberto" : "Fechado");
        f.vendas.fieldByName("empresa_Razao").setString(clientes[i % 4]);
        f.vendas.fieldByName("executado").setString(i % 2 == 0 ? "Sim" : "Nao");
        f.vendas.fieldByName("valorTotal").setCurrency(Currency::fromRaw(1'234'500 + i * 10'000));
        f.vendas.fieldByName("checkItem").setBoolean(false);
        f.vendas.post();
    }
    f.vendas.first();
}

} // namespace qv
