#include "exchange/screens/TfrmRegistroEtiqueta.h"

#include "app/LayoutLista.h"
#include "app/ServicosTela.h"
#include "app/TBindSource.h"
#include "app/TListView.h"
#include "data/base/TDmBase.h"
#include "data/common/Config.h"
#include "data/common/ExibirMensagem.h"
#include "data/modules/DmRelatorios.h"
#include "data/modules/TDmConfiguracao.h"
#include "platform/Text.h"
#include "printing/relatorios/TRelatorio.h"
#include "records/data/TDmRegistroCompleto.h"
#include "registrations/TfrmListaApoio.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>

namespace qv {
namespace {

constexpr const char* kUnidadeEtiqueta = "uFrmRegistroEtiqueta";
constexpr int kTabelaEtiqueta = 74;

void avisarRegistroEtiqueta(const std::string& m, const std::vector<std::string>& v = {}) {
    TExibirMensagem::Exibir(kUnidadeEtiqueta, m, v);
}

QPushButton* botao(QWidget* dono, const char* nome, const QString& texto, const char* cor) {
    auto* b = new QPushButton(texto, dono);
    b->setObjectName(QLatin1String(nome));
    b->setMinimumHeight(32);
    b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:4px;"
                                    "padding:0 14px;font-weight:bold;}QPushButton:disabled{background:#BDC3C7;}")
                         .arg(QLatin1String(cor)));
    return b;
}

QLineEdit* edicao(QWidget* dono, const char* nome) {
    auto* e = new QLineEdit(dono);
    e->setObjectName(QLatin1String(nome));
    return e;
}

// Digits and the decimal comma only.
void soNumeros(QLineEdit* e) {
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), e));
}

QStringList objetosLista() {
    QStringList nomes;
    for (const std::string& n : objetosListagemPadrao())
        nomes << QString::fromStdString(n);
    return nomes;
}

std::string textoCampo(Dataset& t, const char* nome) {
    auto f = t.findField(nome);
    return f && !f->isNull() ? f->asString() : std::string();
}

} // namespace

TfrmRegistroEtiqueta::TfrmRegistroEtiqueta(QWidget* owner, ModoCriacao modo) : TfrmPadrao(owner, modo) {
    setWindowTitle(QStringLiteral("Imprimir Etiqueta Produto"));
    ExibirTitulo(QStringLiteral("Imprimir Etiqueta Produto"));
    setWindowFlag(Qt::Dialog);
    resize(760, 560);
    auto* raiz = layoutPrincipal();

    auto* produto = new QGridLayout;
    produto->addWidget(new QLabel(QStringLiteral("Produto"), lytPrincipal), 0, 0);
    produto->addWidget(new QLabel(QString::fromUtf8("Descrição"), lytPrincipal), 0, 1);
    produto->addWidget(new QLabel(QStringLiteral("Quantidade"), lytPrincipal), 0, 2);
    edtProduto_Ref = edicao(lytPrincipal, "edtProduto_Ref");
    edtProduto_Ref->setReadOnly(true);
    edtProduto_Ref->setMaxLength(10);
    edtProduto_Ref->setFixedWidth(110);
    edtDescricao = edicao(lytPrincipal, "edtDescricao");
    edtDescricao->setReadOnly(true);
    edtQuantidade = edicao(lytPrincipal, "edtQuantidade");
    edtQuantidade->setText(QStringLiteral("1"));
    edtQuantidade->setFixedWidth(100);
    edtQuantidade->setAlignment(Qt::AlignRight);
    soNumeros(edtQuantidade);
    produto->addWidget(edtProduto_Ref, 1, 0);
    produto->addWidget(edtDescricao, 1, 1);
    produto->addWidget(edtQuantidade, 1, 2);
    produto->setColumnStretch(1, 1);
    raiz->addLayout(produto);

    auto* acoes = new QHBoxLayout;
    btnProdInserir = botao(lytPrincipal, "btnProdInserir", QStringLiteral("Inserir Produto"), "#16A085");
    btnProdExcluir = botao(lytPrincipal, "btnProdExcluir", QStringLiteral("Excluir Produto"), "#E67E22");
    btnApagarTodos = botao(lytPrincipal, "btnApagarTodos", QStringLiteral("Apagar Todos"), "#C0392B");
    acoes->addWidget(btnProdInserir);
    acoes->addWidget(btnProdExcluir);
    acoes->addWidget(btnApagarTodos);
    acoes->addStretch(1);
    raiz->addLayout(acoes);

    pnlCabecalhoEtiqueta = new QWidget(lytPrincipal);
    pnlCabecalhoEtiqueta->setObjectName(QStringLiteral("pnlCabecalhoEtiqueta"));
    pnlCabecalhoEtiqueta->setFixedHeight(25);
    pnlCabecalhoEtiqueta->setAttribute(Qt::WA_StyledBackground);
    pnlCabecalhoEtiqueta->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
    lvwEtiqueta = new TListView(lytPrincipal);
    lvwEtiqueta->setObjectName(QStringLiteral("lvwEtiqueta"));
    lvwEtiqueta->setObjetosAparencia(objetosLista());
    raiz->addWidget(pnlCabecalhoEtiqueta);
    raiz->addWidget(lvwEtiqueta, 1);

    auto* layout = new QGridLayout;
    layout->addWidget(new QLabel(QStringLiteral("Tipo Etiqueta"), lytPrincipal), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Margem Superior"), lytPrincipal), 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Margem Esquerda"), lytPrincipal), 0, 2);
    cbxTipo = new QComboBox(lytPrincipal);
    cbxTipo->setObjectName(QStringLiteral("cbxTipo"));
    for (char c = 'A'; c <= 'J'; ++c)
        cbxTipo->addItem(QString(QChar(c)));
    cbxTipo->setFixedWidth(110);
    edtMargemSuperior = edicao(lytPrincipal, "edtMargemSuperior");
    edtMargemEsquerda = edicao(lytPrincipal, "edtMargemEsquerda");
    for (QLineEdit* e : {edtMargemSuperior, edtMargemEsquerda}) {
        soNumeros(e);
        e->setFixedWidth(130);
        e->setAlignment(Qt::AlignRight);
        e->setPlaceholderText(QString::fromUtf8("mm (padrão)"));
    }
    layout->addWidget(cbxTipo, 1, 0);
    layout->addWidget(edtMargemSuperior, 1, 1);
    layout->addWidget(edtMargemEsquerda, 1, 2);
    layout->setColumnStretch(3, 1);
    btnImprimir = botao(lytPrincipal, "btnImprimir", QStringLiteral("Imprimir"), "#2980B9");
    btnFechar = botao(lytPrincipal, "btnFechar", QStringLiteral("Cancelar"), "#7F8C8D");
    layout->addWidget(btnImprimir, 1, 4);
    layout->addWidget(btnFechar, 1, 5);
    raiz->addLayout(layout);

    connect(btnProdInserir, &QPushButton::clicked, this, &TfrmRegistroEtiqueta::btnProdInserirClick);
    connect(btnProdExcluir, &QPushButton::clicked, this, &TfrmRegistroEtiqueta::btnProdExcluirClick);
    connect(btnApagarTodos, &QPushButton::clicked, this, &TfrmRegistroEtiqueta::btnApagarTodosClick);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmRegistroEtiqueta::btnImprimirClick);
    connect(btnFechar, &QPushButton::clicked, this, &TfrmRegistroEtiqueta::btnFecharClick);
}

TfrmRegistroEtiqueta::~TfrmRegistroEtiqueta() {
    DesligarTabelas();
}

void TfrmRegistroEtiqueta::FormCreate() {
    TfrmPadrao::FormCreate();
    bdsPadrao->setDataSet(&etiquetas_.memItem);
    definirGridPadrao(kTabelaEtiqueta, lvwEtiqueta, bdsPadrao, pnlCabecalhoEtiqueta, false, false, false, false);
    lvwEtiqueta->setVisible(true);
    cmdPadrao()->Atribuir(edtQuantidade, TcmdPadrao::Evento::Exit, [this](QWidget*) { edtQuantidadeExit(); });

    DmConfiguracao = std::make_unique<TDmConfiguracao>();
    try {
        DmConfiguracao->Buscar();
    } catch (const std::exception&) {
        // Without the settings the form still prints with the login's.
    }
    const auto c = config();
    edtMargemSuperior->setText(QString::fromStdString(c->EtiquetaMargemSuperior));
    edtMargemEsquerda->setText(QString::fromStdString(c->EtiquetaMargemEsquerda));
    const int i = cbxTipo->findText(QString::fromStdString(ListaEtiquetas::Layout(c->TipoEtiqueta)));
    cbxTipo->setCurrentIndex(i < 0 ? 0 : i);
}

void TfrmRegistroEtiqueta::garantirApoio() {
    if (!frmProdutoApoio)
        frmProdutoApoio = TfrmListaApoio::Produtos(this);
}

void TfrmRegistroEtiqueta::btnProdInserirClick() {
    garantirApoio();
    const bool escolhido = frmProdutoApoio->CarregarGridPadrao(false, true, QStringLiteral("referencia"),
                                                               QStringLiteral("referencia"), QString(),
                                                               QStringLiteral("Produto"), true);
    Dataset* t = frmProdutoApoio->TabelaPrincipal();
    if (!escolhido || t == nullptr || t->isEmpty() || t->currentIndex() < 0)
        return;
    edtProduto_Ref->setText(QString::fromStdString(textoCampo(*t, "referencia")));
    edtDescricao->setText(QString::fromStdString(textoCampo(*t, "descricao")));
    edtQuantidade->setFocus();
    edtQuantidade->selectAll();
}

bool TfrmRegistroEtiqueta::localizarProduto(const QString& codigo) {
    garantirApoio();
    const bool achou = frmProdutoApoio->CarregarGridPadrao(true, false, QStringLiteral("referencia"),
                                                           QStringLiteral("referencia"), codigo,
                                                           QStringLiteral("Produto"), true);
    Dataset* t = frmProdutoApoio->TabelaPrincipal();
    if (achou && t && !t->isEmpty() && t->currentIndex() >= 0) {
        edtProduto_Ref->setText(QString::fromStdString(textoCampo(*t, "referencia")));
        edtDescricao->setText(QString::fromStdString(textoCampo(*t, "descricao")));
        return true;
    }
    edtProduto_Ref->clear();
    edtDescricao->clear();
    return false;
}

void TfrmRegistroEtiqueta::edtQuantidadeExit() {
    try {
        const int quantidade = ListaEtiquetas::Quantidade(edtQuantidade->text().toStdString());
        edtQuantidade->setText(QString::number(quantidade));
        // Only the product shown in the edits: leaving the quantity again, or
        // after a code the lookup did not find, adds nothing.
        Dataset* t = frmProdutoApoio ? frmProdutoApoio->TabelaPrincipal() : nullptr;
        if (t && !edtProduto_Ref->text().trimmed().isEmpty() && quantidade > 0)
            etiquetas_.Inserir(*t, quantidade);
    } catch (const std::exception&) {
        // A label that cannot be added is left out.
    }
    edtProduto_Ref->clear();
    edtDescricao->clear();
}

void TfrmRegistroEtiqueta::btnProdExcluirClick() {
    Dataset& m = etiquetas_.memItem;
    const int i = lvwEtiqueta->itemIndex();
    if (m.state() == DatasetState::Browse && i >= 0 && i < m.recordCount())
        m.moveTo(i);
    etiquetas_.Excluir();
}

void TfrmRegistroEtiqueta::btnApagarTodosClick() {
    etiquetas_.ApagarTodos();
}

void TfrmRegistroEtiqueta::btnFecharClick() {
    close();
}

void TfrmRegistroEtiqueta::btnImprimirClick() {
    ConfirmarEdicaoPendente();
    const std::string superior = text::trim(edtMargemSuperior->text().toStdString());
    const std::string esquerda = text::trim(edtMargemEsquerda->text().toStdString());
    const std::string tipo = cbxTipo->currentText().toStdString();
    try {
        DmConfiguracao->SetarConfiguracao("EtiquetaMargemSuperior", superior);
        DmConfiguracao->SetarConfiguracao("EtiquetaMargemEsquerda", esquerda);
        DmConfiguracao->SetarConfiguracao("TipoEtiqueta", tipo);
        // Only these three keys: what another station changed meanwhile stays.
        DmConfiguracao->AtualizarChaves({"EtiquetaMargemSuperior", "EtiquetaMargemEsquerda", "TipoEtiqueta"});
    } catch (const std::exception&) {
        // The labels print anyway; the settings are tried again next time.
    }
    updateConfig([&](TConfig& c) {
        c.EtiquetaMargemSuperior = superior;
        c.EtiquetaMargemEsquerda = esquerda;
        c.TipoEtiqueta = tipo;
    });
    if (etiquetas_.memItem.isEmpty()) {
        avisarRegistroEtiqueta("Alerta#Inclua ao menos um produto na lista para imprimir as etiquetas.");
        return;
    }
    try {
        TRelatorio relatorio(std::make_unique<TDmRelatorio>());
        relatorio.Visualizador = Visualizador;
        relatorio.Etiqueta_Produto(tipo, etiquetas_.memItem);
    } catch (const AcaoAbortada&) {
        // Already told.
    } catch (const std::exception& e) {
        avisarRegistroEtiqueta("Erro#Não foi possível imprimir as etiquetas: <S1>", {e.what()});
    }
}

void TfrmRegistroEtiqueta::PreencherRegistro(const std::string& Registro_Ref) {
    const long long registro = std::atoll(text::trim(Registro_Ref).c_str());
    if (registro <= 0)
        return;
    auto dm = std::make_unique<TDmRegistroCompleto>();
    try {
        if (!dm->BuscarItem("codregistro=" + std::to_string(registro)))
            return;
    } catch (const std::exception&) {
        return;
    }
    Dataset& itens = dm->memTable(TDmRegistroCompleto::SlotItem);
    for (itens.first(); itens.isActive() && !itens.eof(); itens.next()) {
        auto ref = itens.findField("Produto_Ref");
        const long long produto = ref && !ref->isNull() ? ref->asInteger() : 0;
        if (produto <= 0)
            continue;
        auto q = itens.findField("Quantidade");
        const double quantidade = q && !q->isNull() ? q->asDouble() : 0;
        // The quantity as typed text, with the decimal comma.
        edtQuantidade->setText(QString::number(quantidade, 'f', 4).replace(QLatin1Char('.'), QLatin1Char(',')));
        localizarProduto(QString::number(produto));
        edtQuantidadeExit();
        edtProduto_Ref->setFocus();
    }
    edtProduto_Ref->clear();
    edtDescricao->clear();
}

void TfrmRegistroEtiqueta::Open(const std::string& Registro_Ref) {
    PreencherRegistro(Registro_Ref);
    servicosTela().ExecutarModal(this);
}

} // namespace qv
