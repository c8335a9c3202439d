#include "records/editors/AcoesRegistro.h"
#include "records/editors/ExecucaoEstoque.h"
#include "records/editors/Ocupado.h"
#include "records/editors/TfrmBoleto.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/TListView.h"
#include "app/TLoading.h"
#include "app/TcmdPadrao.h"
#include "app/TfrmPrincipal.h"
#include "data/common/Config.h"
#include "data/common/ExibirMensagem.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "records/data/TDmRegistroCompleto.h"
#include "records/editors/FontesEditor.h"
#include "app/ImpressaoRelatorio.h"
#include "records/editors/PainelNotaFiscalEditor.h"
#include "records/editors/TfrmRegistroCompleto.h"
#include "records/model/TClassRegistro.h"
#include "records/panels/PainelParcelas.h"
#include "records/panels/TextoNumero.h"
#include "records/rules/RegrasRegistroCompleto.h"
#include "records/screens/TextoTela.h"

namespace qv {
namespace {

constexpr const char* kUnidade = "uFrmRegistroCompleto";

int exibir(std::string_view m, std::initializer_list<std::string> v = {}) { return TExibirMensagem::Exibir(kUnidade, m, v); }
bool confirmado(std::string_view m) { return exibir(m) == 6; }

std::string texto(Dataset* t, const char* campo) {
    if (!t || !t->isActive() || t->isEmpty())
        return {};
    auto f = t->findField(campo);
    return f ? text::trim(f->asString()) : std::string();
}
std::int32_t inteiro(Dataset* t, const char* campo) {
    if (!t || !t->isActive() || t->isEmpty())
        return 0;
    auto f = t->findField(campo);
    return f ? static_cast<std::int32_t>(f->asInteger()) : 0;
}
Currency dinheiroCampo(Dataset* t, const char* campo) {
    if (!t || !t->isActive() || t->isEmpty())
        return {};
    auto f = t->findField(campo);
    return f ? f->asCurrency() : Currency();
}
DateTime data(Dataset* t, const char* campo) {
    if (!t || !t->isActive() || t->isEmpty())
        return {};
    auto f = t->findField(campo);
    return f ? f->asDateTime() : DateTime();
}

QPushButton* botao(QWidget* pai, const char* nome, const QString& caption, const char* cor) {
    auto* b = new QPushButton(caption, pai);
    b->setObjectName(QLatin1String(nome));
    b->setMinimumHeight(36);
    b->setProperty("Tag", 0);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 5px;"
                                    " padding: 4px 12px; }"
                                    "QPushButton:disabled { background: #BDC3C7; }")
                         .arg(QLatin1String(cor)));
    return b;
}

void pintar(QPushButton* b, const BotaoSelecao& s) {
    b->setText(qs(s.caption));
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 5px;"
                                    " padding: 4px 12px; }"
                                    "QPushButton:disabled { background: #BDC3C7; }")
                         .arg(qs(s.cor)));
    b->setVisible(s.visivel);
}

QLineEdit* edicaoValor(QWidget* pai, const char* nome, bool somenteLeitura) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setAlignment(Qt::AlignRight);
    e->setReadOnly(somenteLeitura);
    // Digits and the comma only.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*,?[0-9]{0,2}")), e));
    return e;
}

QLineEdit* edicaoTexto(QWidget* pai, const char* nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(true);
    return e;
}

QDateEdit* edicaoData(QWidget* pai, const char* nome) {
    auto* e = new QDateEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    e->setCalendarPopup(true);
    return e;
}

QDate paraQDate(DateTime d) {
    const auto p = d.parts();
    return QDate(p.year, p.month, p.day);
}
DateTime deQDate(const QDate& d) { return DateTime::fromDate(d.year(), d.month(), d.day()).value_or(DateTime()); }

Currency lerValor(const QLineEdit* e) { return LerNumeroDigitado(ss(e->text())).value_or(Currency()); }

QFrame* painel(QWidget* pai, const char* nome, const QString& titulo, QFormLayout*& form, QHBoxLayout*& botoes) {
    auto* p = new QFrame(pai);
    p->setObjectName(QLatin1String(nome));
    p->setAttribute(Qt::WA_StyledBackground);
    p->setStyleSheet(QStringLiteral("#%1 { background: white; border: 2px solid #2980B9; border-radius: 8px; }")
                         .arg(QLatin1String(nome)));
    auto* v = new QVBoxLayout(p);
    v->setContentsMargins(16, 12, 16, 12);
    auto* t = new QLabel(titulo, p);
    t->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; color: #2C3E50;"));
    v->addWidget(t);
    form = new QFormLayout();
    form->setLabelAlignment(Qt::AlignRight);
    v->addLayout(form);
    botoes = new QHBoxLayout();
    botoes->addStretch(1);
    v->addLayout(botoes);
    p->hide();
    return p;
}

// "1/2" as the list keeps a checked reference.
std::int32_t referenciaTexto(const std::string& s) { return std::atoi(s.c_str()); }

} // namespace

struct AcoesRegistro::Linha {
    std::int32_t Referencia = 0;
    std::int32_t NumeroParcela = 0;
    std::string TipoRegistro, ModeloRegistro, Executado, Origem, NotaFiscal_Status;
    std::int32_t NotaFiscal_Ref = 0;
    std::int32_t Devolucao_Ref = 0;
    Currency Valor, Frete, Despesa;
    DateTime DataCadastro, DataEntrega;
};

AcoesRegistro::AcoesRegistro(TfrmRegistroCompleto& tela)
    : QObject(&tela), tela_(tela), DmRegistroCompletoResgata(std::make_unique<TDmRegistroCompleto>()) {}

AcoesRegistro::~AcoesRegistro() = default;

void AcoesRegistro::Montar() {
    QWidget* comandos = tela_.pnlComandos;
    // The command strip scrolls sideways when the window is narrow.
    auto* rolagem = new QScrollArea(comandos);
    rolagem->setObjectName(QStringLiteral("scrComandos"));
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidgetResizable(true);
    rolagem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rolagem->setMinimumHeight(46);
    auto* faixa = new QWidget(rolagem);
    auto* lf = new QHBoxLayout(faixa);
    lf->setContentsMargins(0, 0, 0, 0);
    btnEmitirBoleto = botao(faixa, "btnEmitirBoleto", QStringLiteral("Gerenciar Boleto"), "#34495E");
    btnExecRecup = botao(faixa, "btnExecRecup", QStringLiteral("Executar Pgto"), "#16A085");
    lblbtnFechamentoConta = botao(faixa, "lblbtnFechamentoConta", QStringLiteral("Fechamento de Conta"), "#2980B9");
    btnEmitirNF = botao(faixa, "btnEmitirNF", QStringLiteral("Emitir Nota Fiscal"), "#27AE60");
    btnImprimir = botao(faixa, "btnImprimir", QStringLiteral("Imprimir Pedido"), "#8E44AD");
    lblDataEntrega = botao(faixa, "lblDataEntrega", QStringLiteral("Exec./Rec. Data Entrega"), "#D35400");
    btnImprimirEtiqueta = botao(faixa, "btnImprimirEtiqueta", QStringLiteral("Imprimir Etiqueta"), "#7F8C8D");
    btnExecutarDesmembramento =
        botao(faixa, "btnExecutarDesmembramento", QStringLiteral("Executar Desmembramento"), "#7F8C8D");
    btnExecutarReceita = botao(faixa, "btnExecutarReceita", QStringLiteral("Executar Receita"), "#7F8C8D");
    for (QPushButton* b : {btnEmitirBoleto, btnExecRecup, lblbtnFechamentoConta, btnEmitirNF, btnImprimir,
                           lblDataEntrega, btnImprimirEtiqueta, btnExecutarDesmembramento, btnExecutarReceita})
        lf->addWidget(b);
    lf->addStretch(1);
    rolagem->setWidget(faixa);
    // Only the QV edition dismembers.
    for (QWidget* w = tela_.parentWidget(); w; w = w->parentWidget())
        if (auto* principal = qobject_cast<TfrmPrincipal*>(w))
            btnExecutarDesmembramento->setVisible(principal->Edicao() == "QV");

    auto* somas = new QWidget(comandos);
    auto* ls = new QVBoxLayout(somas);
    ls->setContentsMargins(4, 0, 4, 0);
    ls->setSpacing(0);
    lblSomaCredito = new QLabel(somas);
    lblSomaCredito->setObjectName(QStringLiteral("lblSomaCredito"));
    lblSomaDebito = new QLabel(somas);
    lblSomaDebito->setObjectName(QStringLiteral("lblSomaDebito"));
    lblSomaSaldo = new QLabel(somas);
    lblSomaSaldo->setObjectName(QStringLiteral("lblSomaSaldo"));
    lblSomaCredito->setStyleSheet(QStringLiteral("color: #008000;"));
    lblSomaDebito->setStyleSheet(QStringLiteral("color: #FF0000;"));
    for (QLabel* l : {lblSomaCredito, lblSomaDebito, lblSomaSaldo})
        ls->addWidget(l);
    // The actions get a row of their own above the standard buttons: beside
    // them there is room for two or three only.
    auto* acoes = new QWidget(comandos->parentWidget());
    acoes->setObjectName(QStringLiteral("pnlAcoesRegistro"));
    auto* la = new QHBoxLayout(acoes);
    la->setContentsMargins(20, 0, 0, 0);
    la->addWidget(rolagem, 1);
    if (auto* principal = qobject_cast<QBoxLayout*>(comandos->parentWidget()->layout()))
        principal->insertWidget(principal->indexOf(comandos), acoes);
    if (auto* l = qobject_cast<QBoxLayout*>(comandos->layout()))
        l->addWidget(somas);
    mostrarSomas();

    QWidget* sobre = tela_.lytPrincipal;
    QFormLayout* f = nullptr;
    QHBoxLayout* b = nullptr;
    pnlExecucaoPagamento = painel(sobre, "pnlExecucaoPagamento", QStringLiteral("Executar Pagamento"), f, b);
    cbxExecucaoPagTipoDocumento_Desc = new QComboBox(pnlExecucaoPagamento);
    cbxExecucaoPagTipoDocumento_Desc->setObjectName(QStringLiteral("cbxExecucaoPagTipoDocumento_Desc"));
    edtExecucaoPagPagamento = edicaoData(pnlExecucaoPagamento, "edtExecucaoPagPagamento");
    lblAjustarPagVenc = botao(pnlExecucaoPagamento, "lblAjustarPagVenc", QStringLiteral("Dt Vencimento"), "#7F8C8D");
    auto* linhaData = new QHBoxLayout();
    linhaData->addWidget(edtExecucaoPagPagamento, 1);
    linhaData->addWidget(lblAjustarPagVenc);
    edtExecucaoPagPlanoContas_Desc = edicaoTexto(pnlExecucaoPagamento, "edtExecucaoPagPlanoContas_Desc");
    edtExecucaoPagBanco_Desc = edicaoTexto(pnlExecucaoPagamento, "edtExecucaoPagBanco_Desc");
    edtExecucaoPagValor = edicaoValor(pnlExecucaoPagamento, "edtExecucaoPagValor", false);
    edtExecucaoPagJuros = edicaoValor(pnlExecucaoPagamento, "edtExecucaoPagJuros", false);
    edtExecucaoPagDesconto = edicaoValor(pnlExecucaoPagamento, "edtExecucaoPagDesconto", true);
    edtExecucaoPagValorTotal = edicaoValor(pnlExecucaoPagamento, "edtExecucaoPagValorTotal", false);
    lblExecucaoPagFreteDespesa = new QLabel(pnlExecucaoPagamento);
    lblExecucaoPagFreteDespesa->setObjectName(QStringLiteral("lblExecucaoPagFreteDespesa"));
    f->addRow(QStringLiteral("Tipo Documento"), cbxExecucaoPagTipoDocumento_Desc);
    f->addRow(QStringLiteral("Data Pagamento"), linhaData);
    f->addRow(QStringLiteral("Plano de Contas"), edtExecucaoPagPlanoContas_Desc);
    f->addRow(QStringLiteral("Banco"), edtExecucaoPagBanco_Desc);
    f->addRow(QStringLiteral("Valor"), edtExecucaoPagValor);
    f->addRow(QStringLiteral("Juros"), edtExecucaoPagJuros);
    f->addRow(QStringLiteral("Desconto"), edtExecucaoPagDesconto);
    f->addRow(QStringLiteral("Valor Total a Executar"), edtExecucaoPagValorTotal);
    f->addRow(lblExecucaoPagFreteDespesa);
    btnExecucaoPagamentoCancela =
        botao(pnlExecucaoPagamento, "btnExecucaoPagamentoCancela", QStringLiteral("Cancelar"), "#C0392B");
    btnExecucaoPagamentoOK = botao(pnlExecucaoPagamento, "btnExecucaoPagamentoOK", QStringLiteral("Executar"), "#16A085");
    b->addWidget(btnExecucaoPagamentoCancela);
    b->addWidget(btnExecucaoPagamentoOK);

    pnlFechamentoConta = painel(sobre, "pnlFechamentoConta", QStringLiteral("Fechamento de Conta"), f, b);
    cbxFechamentoContaTipoDocumento_Desc = new QComboBox(pnlFechamentoConta);
    cbxFechamentoContaTipoDocumento_Desc->setObjectName(QStringLiteral("cbxFechamentoContaTipoDocumento_Desc"));
    edtFechamentoContaVencimento = edicaoData(pnlFechamentoConta, "edtFechamentoContaVencimento");
    edtFechamentoContaPlanoContas_Desc = edicaoTexto(pnlFechamentoConta, "edtFechamentoContaPlanoContas_Desc");
    edtFechamentoContaBanco_Desc = edicaoTexto(pnlFechamentoConta, "edtFechamentoContaBanco_Desc");
    edtFechamentoContaValor = edicaoValor(pnlFechamentoConta, "edtFechamentoContaValor", true);
    edtFechamentoContaJuros = edicaoValor(pnlFechamentoConta, "edtFechamentoContaJuros", true);
    edtFechamentoContaDesconto = edicaoValor(pnlFechamentoConta, "edtFechamentoContaDesconto", true);
    edtFechamentoContaValorTotal = edicaoValor(pnlFechamentoConta, "edtFechamentoContaValorTotal", true);
    lblFechamentoContaFreteDespesa = new QLabel(pnlFechamentoConta);
    lblFechamentoContaFreteDespesa->setObjectName(QStringLiteral("lblFechamentoContaFreteDespesa"));
    f->addRow(QStringLiteral("Tipo Documento"), cbxFechamentoContaTipoDocumento_Desc);
    f->addRow(QStringLiteral("Data Vencimento"), edtFechamentoContaVencimento);
    f->addRow(QStringLiteral("Plano de Contas"), edtFechamentoContaPlanoContas_Desc);
    f->addRow(QStringLiteral("Banco"), edtFechamentoContaBanco_Desc);
    f->addRow(QStringLiteral("Valor"), edtFechamentoContaValor);
    f->addRow(QStringLiteral("Juros"), edtFechamentoContaJuros);
    f->addRow(QStringLiteral("Desconto"), edtFechamentoContaDesconto);
    f->addRow(QStringLiteral("Valor Total"), edtFechamentoContaValorTotal);
    f->addRow(lblFechamentoContaFreteDespesa);
    lblbtnFechamentoContaCancela =
        botao(pnlFechamentoConta, "lblbtnFechamentoContaCancela", QStringLiteral("Cancelar"), "#C0392B");
    lblbtnFechamentoContaOk = botao(pnlFechamentoConta, "lblbtnFechamentoContaOk", QStringLiteral("Executar"), "#16A085");
    b->addWidget(lblbtnFechamentoContaCancela);
    b->addWidget(lblbtnFechamentoContaOk);

    pnlRestricaoNF = painel(sobre, "pnlRestricaoNF", QStringLiteral("Restrição para Emissão de NF"), f, b);
    lstRestricaoNF = new QListWidget(pnlRestricaoNF);
    lstRestricaoNF->setObjectName(QStringLiteral("lstRestricaoNF"));
    lstRestricaoNF->setMinimumSize(420, 160);
    f->addRow(lstRestricaoNF);
    lblbtnRestricaoNFFechar = botao(pnlRestricaoNF, "lblbtnRestricaoNFFechar", QStringLiteral("Fechar"), "#2980B9");
    b->addWidget(lblbtnRestricaoNFFechar);

    pnlDataEntrega = painel(sobre, "pnlDataEntrega", QStringLiteral("Data Entrega"), f, b);
    edtDataEntrega = edicaoData(pnlDataEntrega, "edtDataEntrega");
    f->addRow(QString::fromUtf8("Previsão de Entrega"), edtDataEntrega);
    Label27 = botao(pnlDataEntrega, "Label27", QStringLiteral("Cancelar"), "#C0392B");
    Label28 = botao(pnlDataEntrega, "Label28", QStringLiteral("Gravar"), "#16A085");
    b->addWidget(Label27);
    b->addWidget(Label28);

    impressao_ = new ImpressaoRelatorio(&tela_, btnImprimir, [this](bool h) { tela_.HabilitarListagem(h); });

    const auto guardado = [](QPushButton* b, auto f) {
        QObject::connect(b, &QPushButton::clicked, b, [b, f] {
            Ocupado o(b);
            if (o.livre())
                f();
        });
    };
    guardado(btnExecRecup, [this] { btnExecRecupClick(); });
    guardado(btnExecucaoPagamentoOK, [this] { btnExecucaoPagamentoOKClick(); });
    guardado(btnExecucaoPagamentoCancela, [this] { btnExecucaoPagamentoCancelaClick(); });
    guardado(lblbtnFechamentoConta, [this] { lblbtnFechamentoContaClick(); });
    guardado(lblbtnFechamentoContaOk, [this] { lblbtnFechamentoContaOkClick(); });
    guardado(lblbtnFechamentoContaCancela, [this] { lblbtnFechamentoContaCancelaClick(); });
    guardado(btnEmitirBoleto, [this] { btnEmitirBoletoClick(); });
    guardado(btnEmitirNF, [this] { btnEmitirNFClick(); });
    guardado(lblbtnRestricaoNFFechar, [this] { lblbtnRestricaoNFFecharClick(); });
    guardado(btnImprimir, [this] { btnImprimirClick(); });
    guardado(btnImprimirEtiqueta, [this] { btnImprimirEtiquetaClick(); });
    guardado(btnExecutarDesmembramento, [this] { btnExecutarDesmembramentoClick(); });
    guardado(btnExecutarReceita, [this] { btnExecutarReceitaClick(); });
    guardado(lblDataEntrega, [this] { lblDataEntregaClick(); });
    connect(Label28, &QPushButton::clicked, this, [this] { Label28Click(); });
    connect(Label27, &QPushButton::clicked, this, [this] { Label27Click(); });
    connect(lblAjustarPagVenc, &QPushButton::clicked, this, [this] { lblAjustarPagVencClick(); });
    for (QLineEdit* e : {edtExecucaoPagValor, edtExecucaoPagJuros, edtExecucaoPagDesconto})
        connect(e, &QLineEdit::editingFinished, this, [this] { edtExecucaoPagValorExit(); });
    connect(edtExecucaoPagValorTotal, &QLineEdit::editingFinished, this, [this] { lerCamposExecucao(); });
    connect(edtExecucaoPagPagamento, &QDateEdit::dateChanged, this,
            [this](const QDate& d) { exec_.Pagamento = execucao_.Pagamento = deQDate(d); });
    connect(edtFechamentoContaVencimento, &QDateEdit::dateChanged, this,
            [this](const QDate& d) { fechamento_.Vencimento = deQDate(d); });
    connect(cbxExecucaoPagTipoDocumento_Desc, qOverload<int>(&QComboBox::activated), this,
            [this](int) { AplicarTipoDocumentoExecucao(); });
    connect(cbxFechamentoContaTipoDocumento_Desc, qOverload<int>(&QComboBox::activated), this,
            [this](int) { AplicarTipoDocumentoFechamento(); });

    tela_.cmdPadrao()->FModificadoCheckItem = [this](TListView*, TListViewItem* item, const QString&, bool marcado) {
        AoModificarCheckItem(item != nullptr, marcado);
    };
}

void AcoesRegistro::CarregarTiposDocumento(const std::vector<TipoDocumentoLocal>& tipos) {
    tipos_ = tipos;
    for (QComboBox* c : {cbxExecucaoPagTipoDocumento_Desc, cbxFechamentoContaTipoDocumento_Desc}) {
        c->clear();
        for (const TipoDocumentoLocal& t : tipos_)
            c->addItem(qs(t.Descricao));
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    }
}

// ---- list rows ----

AcoesRegistro::Linha AcoesRegistro::linhaAtual() {
    tela_.PosicionaTabelaPrincipal();
    Dataset* t = tela_.TabelaPrincipal();
    Linha l;
    l.Referencia = inteiro(t, "referencia");
    l.NumeroParcela = inteiro(t, "NumeroParcela");
    l.TipoRegistro = texto(t, "TipoRegistro");
    l.ModeloRegistro = texto(t, "ModeloRegistro");
    l.Executado = texto(t, "Executado");
    l.Origem = texto(t, "Origem");
    l.NotaFiscal_Status = texto(t, "NotaFiscal_Status");
    l.NotaFiscal_Ref = inteiro(t, "NotaFiscal_Ref");
    l.Devolucao_Ref = inteiro(t, "Devolucao_Ref");
    l.Valor = dinheiroCampo(t, "Valor");
    l.Frete = dinheiroCampo(t, "Frete");
    l.Despesa = dinheiroCampo(t, "Despesa");
    l.DataCadastro = data(t, "DataCadastro");
    l.DataEntrega = data(t, "DataEntrega");
    return l;
}

std::vector<LinhaSelecao> AcoesRegistro::linhasLista() {
    std::vector<LinhaSelecao> r;
    Dataset* t = tela_.TabelaPrincipal();
    if (!t || !t->isActive() || t->isEmpty())
        return r;
    t->checkBrowseMode();
    const int atual = t->recNo() - 1;
    t->disableControls();
    for (t->first(); !t->eof(); t->next()) {
        LinhaSelecao l;
        l.Referencia = inteiro(t, "referencia");
        l.TipoRegistro = texto(t, "TipoRegistro");
        l.ModeloRegistro = texto(t, "ModeloRegistro");
        l.Executado = texto(t, "Executado");
        l.Empresa_Razao = texto(t, "Empresa_Razao");
        l.Origem = texto(t, "Origem");
        l.ValorTotal = dinheiroCampo(t, "ValorTotal");
        if (auto f = t->findField("checkItem"))
            l.marcada = f->asBoolean();
        r.push_back(std::move(l));
    }
    t->moveTo(std::max(0, atual));
    t->enableControls();
    return r;
}

void AcoesRegistro::mostrarSomas() {
    lblSomaCredito->setText(QString::fromUtf8("Crédito : ") + qs(selecao_.TextoCredito()));
    lblSomaDebito->setText(QString::fromUtf8("Débito : ") + qs(selecao_.TextoDebito()));
    lblSomaSaldo->setText(QStringLiteral("Saldo : ") + qs(selecao_.TextoSaldo()));
    if (tela_.lblAlertaPagina)
        tela_.lblAlertaPagina->setVisible(selecao_.AvisoPagina(tela_.FPaginacao));
}

void AcoesRegistro::analisar(bool comItem) {
    const auto linhas = linhasLista();
    std::optional<LinhaSelecao> item;
    if (comItem && !linhas.empty()) {
        // The row the list shows selected: after a fill the table's cursor
        // rests wherever the fill left it, not on that row.
        const TListViewItem* sel = tela_.lvwListagem ? tela_.lvwListagem->Selected() : nullptr;
        if (sel) {
            for (const LinhaSelecao& l : linhas)
                if (l.Referencia == sel->Tag) {
                    item = l;
                    break;
                }
        } else {
            Dataset* t = tela_.TabelaPrincipal();
            const int i = t ? t->recNo() - 1 : -1;
            if (i >= 0 && i < static_cast<int>(linhas.size()))
                item = linhas[static_cast<std::size_t>(i)];
        }
    }
    selecao_.Analisar(linhas, item ? &*item : nullptr);
    tela_.ListaRegistrosSelecionados = selecao_.ListaRegistrosSelecionados;
    pintar(btnExecRecup, selecao_.ExecutarRecuperar);
    pintar(lblbtnFechamentoConta, selecao_.FechamentoConta);
    mostrarSomas();
}

void AcoesRegistro::ItemListagemSelecionado(bool comItem) {
    if (btnExecRecup)
        analisar(comItem);
}

void AcoesRegistro::AoModificarCheckItem(bool, bool) {
    selecao_.SomarMarcadas(linhasLista());
    analisar(true);
}

void AcoesRegistro::NovaBusca() {
    selecao_.Zerar();
    tela_.ListaRegistrosSelecionados.clear();
    if (lblSomaCredito)
        mostrarSomas();
}

void AcoesRegistro::mostrarPainel(QFrame* p, bool mostrar) {
    if (mostrar) {
        p->adjustSize();
        QWidget* sobre = tela_.lytPrincipal;
        const QSize s = p->sizeHint().expandedTo(QSize(460, 0));
        p->setGeometry(std::max(0, (sobre->width() - s.width()) / 2), std::max(0, (sobre->height() - s.height()) / 3),
                       s.width(), s.height());
        p->show();
        p->raise();
    } else {
        p->hide();
    }
}

// ---- payment execution ----

bool AcoesRegistro::lerExecucao(TDmRegistroCompleto& dm, bool fechamentoConta, std::int32_t referencia,
                                TClassExecucaoPagamento& e) {
    const std::string filtro = "id=" + std::to_string(referencia);
    if (!(fechamentoConta ? dm.FechamentoContaBuscar(filtro) : dm.ExecutarPagamentoBuscar(filtro)))
        return false;
    Dataset* t = &dm.memTable(fechamentoConta ? TDmRegistroCompleto::SlotFechamentoConta
                                              : TDmRegistroCompleto::SlotExecucaoPagamento);
    if (!t->isActive() || t->isEmpty() || t->state() == DatasetState::Insert || inteiro(t, "referencia") <= 0)
        return false;
    t->first();
    e = TClassExecucaoPagamento();
    e.Referencia = inteiro(t, "referencia");
    e.DataCadastro = data(t, "dataCadastro");
    e.TipoDocumento_Ref = inteiro(t, "TipoDocumento_Ref");
    e.TipoDocumento_Desc = texto(t, "TipoDocumento_Desc");
    e.Vencimento = data(t, "Vencimento");
    e.Pagamento = data(t, "Pagamento");
    e.Executado = texto(t, "Executado");
    e.PlanoContas_Ref = inteiro(t, "PlanoContas_Ref");
    e.PlanoContas_Desc = texto(t, "PlanoContas_Desc");
    e.Banco_Ref = inteiro(t, "Banco_Ref");
    e.Banco_Desc = texto(t, "Banco_Desc");
    e.Valor = dinheiroCampo(t, "Valor");
    e.Juros = dinheiroCampo(t, "Juros");
    e.Desconto = dinheiroCampo(t, "Desconto");
    e.ValorTotal = dinheiroCampo(t, "ValorTotal");
    e.Frete = dinheiroCampo(t, "Frete");
    e.Despesa = dinheiroCampo(t, "Despesa");
    return true;
}

void AcoesRegistro::btnExecRecupClick() {
    if (btnExecRecup->text() == QLatin1String("Executar Pgto Multiplo")) {
        PrepararPagamentoMultiplo();
        return;
    }
    const Linha l = linhaAtual();
    if (l.Referencia <= 0)
        return;
    if (const std::string m = ValidarExecRecup(l.NotaFiscal_Status, l.Devolucao_Ref); !m.empty()) {
        exibir(m);
        return;
    }
    if (l.Executado == "Não" || l.Executado.empty())
        AbrirExecucaoPagamento(l.Referencia);
    else
        RecuperarPagamento();
}

void AcoesRegistro::AbrirExecucaoPagamento(std::int32_t referencia) {
    multiplo_ = false;
    tela_.HabilitarListagem(false);
    if (!lerExecucao(tela_.Dm(), false, referencia, execucao_)) {
        tela_.HabilitarListagem(true);
        return;
    }
    mostrarPainel(pnlExecucaoPagamento, true);
    PrepararExecucaoPagamento();
}

void AcoesRegistro::PrepararExecucaoPagamento() {
    lblExecucaoPagFreteDespesa->setText(qs(TextoFreteDespesa(execucao_.Frete, execucao_.Despesa)));
    execucao_.Pagamento = currentClock().now().datePart();
    exec_ = {execucao_.Valor,   execucao_.Juros,        execucao_.Desconto,  execucao_.ValorTotal, execucao_.Frete,
             execucao_.Despesa, execucao_.DataCadastro, execucao_.Pagamento, execucao_.Vencimento};
    lblAjustarPagVenc->setEnabled(true);
    cbxExecucaoPagTipoDocumento_Desc->setEnabled(true);
    edtExecucaoPagValorTotal->setEnabled(true);
    edtExecucaoPagJuros->setEnabled(true);
    edtExecucaoPagValor->setEnabled(false);
    // The row's own payment type, when it is one of the active ones.
    for (std::size_t i = 0; i < tipos_.size(); ++i)
        if (tipos_[i].referencia == execucao_.TipoDocumento_Ref)
            cbxExecucaoPagTipoDocumento_Desc->setCurrentIndex(static_cast<int>(i));
    mostrarExecucao();
}

void AcoesRegistro::mostrarExecucao() {
    edtExecucaoPagPagamento->blockSignals(true);
    edtExecucaoPagPagamento->setDate(paraQDate(exec_.Pagamento));
    edtExecucaoPagPagamento->blockSignals(false);
    edtExecucaoPagPlanoContas_Desc->setText(qs(execucao_.PlanoContas_Desc));
    edtExecucaoPagBanco_Desc->setText(qs(execucao_.Banco_Desc));
    edtExecucaoPagValor->setText(qs(exec_.Valor.toCommaString(2)));
    edtExecucaoPagJuros->setText(qs(exec_.Juros.toCommaString(2)));
    edtExecucaoPagDesconto->setText(qs(exec_.Desconto.toCommaString(2)));
    edtExecucaoPagValorTotal->setText(qs(exec_.ValorTotal.toCommaString(2)));
}

void AcoesRegistro::lerCamposExecucao() {
    exec_.Valor = lerValor(edtExecucaoPagValor);
    exec_.Juros = lerValor(edtExecucaoPagJuros);
    exec_.Desconto = lerValor(edtExecucaoPagDesconto);
    exec_.ValorTotal = lerValor(edtExecucaoPagValorTotal);
    exec_.Pagamento = deQDate(edtExecucaoPagPagamento->date());
}

void AcoesRegistro::PrepararPagamentoMultiplo() {
    tela_.HabilitarListagem(false);
    TLoading::Show(&tela_, QStringLiteral("Resgatando registros..."));
    struct Fim {
        ~Fim() { TLoading::Hide(); }
    } fim;
    Currency valor, desconto, juros, frete, despesa, total;
    for (const std::string& s : selecao_.ListaRegistrosSelecionados) {
        TClassExecucaoPagamento e;
        if (!lerExecucao(*DmRegistroCompletoResgata, false, referenciaTexto(s), e)) {
            tela_.HabilitarListagem(true);
            return;
        }
        valor += e.Valor;
        desconto += e.Desconto;
        juros += e.Juros;
        frete += e.Frete;
        despesa += e.Despesa;
        total += e.ValorTotal;
    }
    if (selecao_.ListaRegistrosSelecionados.empty() ||
        !lerExecucao(tela_.Dm(), false, referenciaTexto(selecao_.ListaRegistrosSelecionados.front()), execucao_)) {
        tela_.HabilitarListagem(true);
        return;
    }
    execucao_.Valor = valor;
    execucao_.Desconto = desconto;
    execucao_.Juros = juros;
    execucao_.Frete = frete;
    execucao_.Despesa = despesa;
    execucao_.ValorTotal = total;
    multiplo_ = true;
    mostrarPainel(pnlExecucaoPagamento, true);
    PrepararExecucaoPagamento();
    lblAjustarPagVenc->setEnabled(false);
    cbxExecucaoPagTipoDocumento_Desc->setEnabled(true);
    edtExecucaoPagJuros->setEnabled(false);
    edtExecucaoPagValorTotal->setEnabled(!selecao_.EmpresaDiferente);
}

void AcoesRegistro::edtExecucaoPagValorExit() {
    lerCamposExecucao();
    const Linha l = linhaAtual();
    CalcularValorExecucao(exec_, !selecao_.ListaRegistrosSelecionados.empty(), l.Valor, l.Frete, l.Despesa);
    mostrarExecucao();
}

void AcoesRegistro::lblAjustarPagVencClick() {
    exec_.Pagamento = execucao_.Vencimento;
    edtExecucaoPagPagamento->setDate(paraQDate(exec_.Pagamento));
}

void AcoesRegistro::AplicarTipoDocumentoExecucao() {
    const int i = cbxExecucaoPagTipoDocumento_Desc->currentIndex();
    if (i < 0 || i >= static_cast<int>(tipos_.size()))
        return;
    const TipoDocumentoLocal& t = tipos_[static_cast<std::size_t>(i)];
    execucao_.TipoDocumento_Ref = t.referencia;
    execucao_.TipoDocumento_Desc = t.Descricao;
    if (t.PlanoContas_Ref > 0)
        execucao_.PlanoContas_Ref = t.PlanoContas_Ref;
    if (!t.Descricao_PlanoContas.empty())
        execucao_.PlanoContas_Desc = t.Descricao_PlanoContas;
    if (t.Banco_Ref > 0)
        execucao_.Banco_Ref = t.Banco_Ref;
    if (!t.Descricao_Banco.empty())
        execucao_.Banco_Desc = t.Descricao_Banco;
    edtExecucaoPagPlanoContas_Desc->setText(qs(execucao_.PlanoContas_Desc));
    edtExecucaoPagBanco_Desc->setText(qs(execucao_.Banco_Desc));
}

TClassExecucaoPagamento AcoesRegistro::pedido(const TClassExecucaoPagamento& base, const std::string& executado,
                                              bool comMarcados) const {
    TClassExecucaoPagamento p;
    p.Referencia = base.Referencia;
    p.DataCadastro = base.DataCadastro;
    p.Status = base.Status;
    p.TipoDocumento_Ref = base.TipoDocumento_Ref;
    p.TipoDocumento_Desc = base.TipoDocumento_Desc;
    p.Vencimento = base.Vencimento;
    p.Pagamento = base.Pagamento;
    p.PlanoContas_Ref = base.PlanoContas_Ref;
    p.PlanoContas_Desc = base.PlanoContas_Desc;
    p.Banco_Ref = base.Banco_Ref;
    p.Banco_Desc = base.Banco_Desc;
    p.Valor = base.Valor;
    p.Juros = base.Juros;
    p.Desconto = base.Desconto;
    p.ValorTotal = base.ValorTotal;
    p.Frete = base.Frete;
    p.Despesa = base.Despesa;
    p.Executado = executado;
    p.Usuario = std::atoi(config()->RefUsuario.c_str());
    p.ListaClassExecucaoPagamentoItem.create();
    if (comMarcados)
        for (const std::string& s : selecao_.ListaRegistrosSelecionados)
            p.ListaClassExecucaoPagamentoItem.append().Registro_Ref = referenciaTexto(s);
    return p;
}

void AcoesRegistro::terminarAcao() {
    tela_.HabilitarListagem(true);
    selecao_.Zerar();
    tela_.ListaRegistrosSelecionados.clear();
    mostrarSomas();
    tela_.btnBuscarClick(nullptr);
}

void AcoesRegistro::btnExecucaoPagamentoOKClick() {
    // The edit being typed counts.
    if (QWidget* w = QApplication::focusWidget(); w && pnlExecucaoPagamento->isAncestorOf(w))
        w->clearFocus(); // its exit handler runs; only value, interest and discount recompute the total
    lerCamposExecucao();
    edtExecucaoPagJuros->setFocus();
    const RecusaExecucao r = ValidarExecucaoPagamento(exec_);
    if (!r.mensagem.empty()) {
        exibir(r.mensagem);
        if (r.campo == "Pagamento") {
            PrepararExecucaoPagamento();
        } else {
            edtExecucaoPagValorTotal->setFocus();
        }
        return;
    }
    execucao_.Valor = exec_.Valor;
    execucao_.Juros = exec_.Juros;
    execucao_.Desconto = exec_.Desconto;
    execucao_.ValorTotal = exec_.ValorTotal;
    execucao_.Pagamento = exec_.Pagamento;
    TClassExecucaoPagamento p = pedido(execucao_, "Sim", true);
    mostrarPainel(pnlExecucaoPagamento, false);
    tela_.Dm().ExecucaoPagamentoAlterar(p);
    terminarAcao();
}

void AcoesRegistro::btnExecucaoPagamentoCancelaClick() {
    tela_.HabilitarListagem(true);
    mostrarPainel(pnlExecucaoPagamento, false);
}

void AcoesRegistro::RecuperarPagamento() {
    if (!confirmado("Confirma#Deseja realmente recuperar este pagamento?"))
        return;
    const Linha l = linhaAtual();
    TClassExecucaoPagamento e;
    if (lerExecucao(*DmRegistroCompletoResgata, false, l.Referencia, e)) {
        TClassExecucaoPagamento p = pedido(e, "Não", false);
        if (tela_.Dm().ExecucaoPagamentoAlterar(p))
            exibir("Alerta#Recuperação de pagamento realizada com sucesso.");
    }
    tela_.btnBuscarClick(nullptr);
}

// ---- account closing ----

void AcoesRegistro::lblbtnFechamentoContaClick() {
    if (lblbtnFechamentoConta->text().startsWith(QLatin1String("Rec"))) {
        if (tela_.VerificarRegistrosSelecionados())
            return;
        const Linha l = linhaAtual();
        if (const std::string m = ValidarRecuperacaoFechamento(l.NotaFiscal_Ref, l.NotaFiscal_Status, l.Executado);
            !m.empty()) {
            exibir(m);
            return;
        }
        tela_.HabilitarListagem(false);
        TLoading::Show(&tela_, QString::fromUtf8("Recuperando Fechamento de Contas..."));
        if (l.Referencia < 1 || !OrigemFechamento(l.Origem)) {
            TLoading::Hide();
            exibir("Alerta#Erro ao recuperad Fechamento de Conta.");
        } else {
            TLoading::Hide();
            if (confirmado("Confirma#Deseja realmente recuperar este Fechamento de Conta?")) {
                if (tela_.Dm().FechamentoContaDeletar(std::to_string(l.Referencia)))
                    exibir("Alerta#Fechamento de Conta recuperado com sucesso.");
                else
                    exibir("Alerta#Erro ao recuperad Fechamento de Conta.");
            }
        }
        tela_.HabilitarListagem(true);
        tela_.btnBuscarClick(nullptr);
        return;
    }
    if (const std::string m = ValidarAberturaFechamento(selecao_.ListaRegistrosSelecionados.size(),
                                                        selecao_.PermiteFechamento, selecao_.OrigemTransferencia);
        !m.empty()) {
        exibir(m);
        return;
    }
    // The back end says whether these installments may be closed together.
    TClassExecucaoPagamento verificar = pedido(fechamento_, "Não", true);
    if (!tela_.Dm().FechamentoContaVerificarParcelas(verificar))
        return;
    tela_.HabilitarListagem(false);
    TLoading::Show(&tela_, QStringLiteral("Resgatando registros..."));
    Currency valor, desconto, juros, frete, despesa, total;
    bool falhou = false;
    for (const std::string& s : selecao_.ListaRegistrosSelecionados) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        TClassExecucaoPagamento e;
        if (!lerExecucao(*DmRegistroCompletoResgata, true, referenciaTexto(s), e)) {
            falhou = true;
            break;
        }
        valor += e.Valor;
        desconto += e.Desconto;
        juros += e.Juros;
        frete += e.Frete;
        despesa += e.Despesa;
        total += e.ValorTotal;
    }
    if (!falhou &&
        lerExecucao(tela_.Dm(), true, referenciaTexto(selecao_.ListaRegistrosSelecionados.front()), fechamento_)) {
        fechamento_.Valor = valor;
        fechamento_.Desconto = desconto;
        fechamento_.Juros = juros;
        fechamento_.Frete = frete;
        fechamento_.Despesa = despesa;
        fechamento_.ValorTotal = total;
        mostrarFechamento();
        mostrarPainel(pnlFechamentoConta, true);
    } else {
        tela_.HabilitarListagem(true);
    }
    TLoading::Hide();
}

void AcoesRegistro::mostrarFechamento() {
    lblFechamentoContaFreteDespesa->setText(qs(TextoFreteDespesa(fechamento_.Frete, fechamento_.Despesa)));
    if (fechamento_.Vencimento.datePart() < currentClock().now().datePart())
        fechamento_.Vencimento = currentClock().now().datePart();
    edtFechamentoContaVencimento->blockSignals(true);
    edtFechamentoContaVencimento->setDate(paraQDate(fechamento_.Vencimento));
    edtFechamentoContaVencimento->blockSignals(false);
    for (std::size_t i = 0; i < tipos_.size(); ++i)
        if (tipos_[i].referencia == fechamento_.TipoDocumento_Ref)
            cbxFechamentoContaTipoDocumento_Desc->setCurrentIndex(static_cast<int>(i));
    edtFechamentoContaPlanoContas_Desc->setText(qs(fechamento_.PlanoContas_Desc));
    edtFechamentoContaBanco_Desc->setText(qs(fechamento_.Banco_Desc));
    edtFechamentoContaValor->setText(qs(fechamento_.Valor.toCommaString(2)));
    edtFechamentoContaJuros->setText(qs(fechamento_.Juros.toCommaString(2)));
    edtFechamentoContaDesconto->setText(qs(fechamento_.Desconto.toCommaString(2)));
    edtFechamentoContaValorTotal->setText(qs(fechamento_.ValorTotal.toCommaString(2)));
}

void AcoesRegistro::AplicarTipoDocumentoFechamento() {
    const int i = cbxFechamentoContaTipoDocumento_Desc->currentIndex();
    if (i < 0 || i >= static_cast<int>(tipos_.size()))
        return;
    const TipoDocumentoLocal& t = tipos_[static_cast<std::size_t>(i)];
    fechamento_.TipoDocumento_Ref = t.referencia;
    fechamento_.TipoDocumento_Desc = t.Descricao;
    if (t.PlanoContas_Ref > 0)
        fechamento_.PlanoContas_Ref = t.PlanoContas_Ref;
    if (!t.Descricao_PlanoContas.empty())
        fechamento_.PlanoContas_Desc = t.Descricao_PlanoContas;
    if (t.Banco_Ref > 0)
        fechamento_.Banco_Ref = t.Banco_Ref;
    if (!t.Descricao_Banco.empty())
        fechamento_.Banco_Desc = t.Descricao_Banco;
    edtFechamentoContaPlanoContas_Desc->setText(qs(fechamento_.PlanoContas_Desc));
    edtFechamentoContaBanco_Desc->setText(qs(fechamento_.Banco_Desc));
}

void AcoesRegistro::lblbtnFechamentoContaOkClick() {
    edtFechamentoContaVencimento->setFocus();
    fechamento_.Vencimento = deQDate(edtFechamentoContaVencimento->date());
    ValoresExecucao v;
    v.DataCadastro = fechamento_.DataCadastro;
    v.Vencimento = fechamento_.Vencimento;
    if (const std::string m = ValidarExecucaoFechamento(v); !m.empty()) {
        exibir(m);
        return;
    }
    TClassExecucaoPagamento p = pedido(fechamento_, "Não", true);
    tela_.Dm().FechamentoContaAlterar(p);
    mostrarPainel(pnlFechamentoConta, false);
    terminarAcao();
}

void AcoesRegistro::lblbtnFechamentoContaCancelaClick() {
    tela_.HabilitarListagem(true);
    mostrarPainel(pnlFechamentoConta, false);
}

// ---- row actions ----

void AcoesRegistro::btnEmitirBoletoClick() {
    if (tela_.VerificarRegistrosSelecionados() || tela_.VerificarAtualizacaoArquivos())
        return;
    tela_.PosicionaTabelaPrincipal();
    Dataset* t = tela_.TabelaPrincipal();
    // The manager is modal and lives only for this use.
    std::unique_ptr<TfrmBoleto> f(CriarFormulario<TfrmBoleto>(&tela_, ModoCriacao::CreateSemLinkDireto));
    const std::int32_t referencia = inteiro(t, "referencia");
    if (referencia > 0)
        f->EmitirBoleto(referencia, inteiro(t, "Empresa_Ref"), inteiro(t, "Banco_Ref"), texto(t, "TipoRegistro"),
                        texto(t, "ModeloRegistro"), texto(t, "Empresa_Razao"), texto(t, "Descricao"),
                        texto(t, "Banco_Desc"), texto(t, "Executado"), dinheiroCampo(t, "Valor"),
                        dinheiroCampo(t, "Juros"), dinheiroCampo(t, "Desconto"), dinheiroCampo(t, "Frete"),
                        dinheiroCampo(t, "Despesa"), texto(t, "TipoDocumento_Desc"));
    else
        f->Abrir();
    f.reset();
    // The list shows the boleto state the manager left.
    tela_.btnBuscarClick(nullptr);
}

void AcoesRegistro::AdicionarRestricaoNF(const std::string& t) {
    auto* item = new QListWidgetItem(qs(t), lstRestricaoNF);
    item->setForeground(QColor(QStringLiteral("#FF0000")));
}

void AcoesRegistro::btnEmitirNFClick() {
    if (tela_.VerificarRegistrosSelecionados() || tela_.VerificarAtualizacaoArquivos() ||
        tela_.VerificarProcessoEmAndamento())
        return;
    const Linha l = linhaAtual();
    if (l.Referencia <= 0)
        return;
    const std::string resposta = tela_.Dm().VerificarEmissaoNF(l.Referencia);
    if (resposta == MsgErroVerificarEmissaoNF) {
        // Without the answer nothing says the record may be issued.
        exibir("Alerta#Não foi possível verificar se o registro pode emitir nota fiscal. Tente novamente.");
        return;
    }
    Dataset& d = tela_.Dm().memTable(TDmRegistroCompleto::SlotVerificacao);
    if (!text::trim(resposta).empty() && d.isActive() && !d.isEmpty()) {
        lstRestricaoNF->clear();
        for (d.first(); !d.eof(); d.next())
            if (const std::string r = texto(&d, "Resultado"); !r.empty())
                AdicionarRestricaoNF(r);
        tela_.HabilitarListagem(false);
        mostrarPainel(pnlRestricaoNF, true);
        return;
    }
    if (!tela_.RegistroNotaFiscal().Disponivel()) {
        exibir("Alerta#A emissão de Nota Fiscal pelos registros ainda não está disponível nesta versão.");
        return;
    }
    tela_.SetPaginaNotaFiscalVisivel(true);
    tela_.btnVisualizaClick(btnEmitirNF);
}

void AcoesRegistro::lblbtnRestricaoNFFecharClick() {
    tela_.HabilitarListagem(true);
    mostrarPainel(pnlRestricaoNF, false);
}

void AcoesRegistro::btnImprimirClick() {
    if (tela_.VerificarRegistrosSelecionados() || impressao_->Imprimindo())
        return;
    const Linha l = linhaAtual();
    if (l.Referencia <= 0)
        return;
    if (const std::string m = ValidarImpressaoPedido(l.NumeroParcela, l.TipoRegistro, l.ModeloRegistro); !m.empty()) {
        exibir(m);
        return;
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Only the row's own number goes into the condition.
    impressao_->Imprimir(RelatorioPedido(l.TipoRegistro, l.ModeloRegistro, config()->TipoImpressaoDesktop), "registro",
                         "R.Referencia = " + std::to_string(l.Referencia), QStringLiteral("Gerando Pedido..."));
}

std::function<void(QWidget*, const std::string&)> AcoesRegistro::AbrirEtiquetas;

void AcoesRegistro::btnImprimirEtiquetaClick() {
    if (tela_.VerificarRegistrosSelecionados() || tela_.VerificarProcessoEmAndamento())
        return;
    if (!AbrirEtiquetas) {
        exibir("Alerta#A impressão de etiquetas ainda não está disponível nesta versão.");
        return;
    }
    try {
        const Linha l = linhaAtual();
        AbrirEtiquetas(&tela_, std::to_string(l.Referencia));
    } catch (const std::exception&) {
        // The label screen says what went wrong itself.
    }
}

void AcoesRegistro::executarEstoque(const DialogoExecucaoEstoque& dialogo, const char* sucesso, const char* erro) {
    if (tela_.VerificarRegistrosSelecionados() || tela_.VerificarProcessoEmAndamento() || !dialogo)
        return;
    // The stock moves as a transfer to the own company: without it the record
    // would be stored under no party at all.
    if (tela_.EmpresaPadrao <= 0)
        tela_.CarregarEmpresaPadrao();
    if (tela_.EmpresaPadrao <= 0) {
        exibir("Alerta#Empresa Padrão não informada em Minha Empresa.\rInforme-a para executar receitas e "
               "desmembramentos.");
        return;
    }
    std::optional<ExecucaoEstoque> e = dialogo(&tela_);
    if (!e)
        return;
    bool ok = false;
    try {
        ok = tela_.ExecutarEstoqueRegistro(*e);
    } catch (const std::exception&) {
        ok = false;
    }
    if (ok && e->DepoisGravar)
        e->DepoisGravar();
    exibir(std::string("Alerta#") + (ok ? sucesso : erro));
    if (!ok) {
        try {
            tela_.btnCancelarClick(nullptr);
        } catch (const std::exception&) {
        }
    }
}

void AcoesRegistro::btnExecutarDesmembramentoClick() {
    executarEstoque(DialogoDesmembramento(), "Desmembramento executado com sucesso!",
                    "Erro ao executar o Desmembramento!");
}

void AcoesRegistro::btnExecutarReceitaClick() {
    executarEstoque(DialogoReceita(), "Receita executada com sucesso!", "Erro ao executar a Receita!");
}

void AcoesRegistro::lblDataEntregaClick() {
    if (tela_.VerificarRegistrosSelecionados())
        return;
    const Linha l = linhaAtual();
    if (l.Referencia <= 0 || l.TipoRegistro != "C" || l.ModeloRegistro != "IT")
        return;
    if (l.DataEntrega <= DateTime::fromDate(1900, 1, 1).value_or(DateTime())) {
        edtDataEntrega->setDate(paraQDate(currentClock().now()));
        mostrarPainel(pnlDataEntrega, true);
        tela_.HabilitarListagem(false);
        return;
    }
    if (confirmado("Confirma#Deseja realmente recuperar a Data Entrega?") && SalvarDataEntrega(DateTime())) {
        mostrarPainel(pnlDataEntrega, false);
        tela_.HabilitarListagem(true);
    }
}

void AcoesRegistro::Label28Click() {
    const Linha l = linhaAtual();
    const DateTime d = deQDate(edtDataEntrega->date());
    if (d.datePart() < l.DataCadastro.datePart()) {
        exibir("Alerta#Data de Previão de Entrega não pode ser menor que Data de Cadastro.");
        edtDataEntrega->setFocus();
        return;
    }
    if (SalvarDataEntrega(d)) {
        mostrarPainel(pnlDataEntrega, false);
        tela_.HabilitarListagem(true);
    }
}

void AcoesRegistro::Label27Click() {
    mostrarPainel(pnlDataEntrega, false);
    tela_.HabilitarListagem(true);
}

bool AcoesRegistro::SalvarDataEntrega(DateTime d) {
    const Linha l = linhaAtual();
    TClassRegistro r;
    r.Referencia = l.Referencia;
    r.DataEntrega = d;
    const bool ok = tela_.Dm().GravarDataEntrega(r);
    if (!ok)
        exibir("Alerta#Erro na gravação da Data Entrega.");
    tela_.btnBuscarClick(nullptr);
    return ok;
}

} // namespace qv
