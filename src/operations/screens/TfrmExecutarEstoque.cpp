#include "operations/screens/TfrmExecutarEstoque.h"

#include "app/ServicosTela.h"
#include "app/TBindSource.h"
#include "app/TListView.h"
#include "app/TfrmGridPadrao.h"
#include "data/common/ExibirMensagem.h"
#include "data/modules/TDmEntidade.h"
#include "operations/screens/CamposTela.h"
#include "platform/dataset/Dataset.h"
#include "records/panels/TextoNumero.h"
#include "registrations/TfrmListaApoio.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qv {

Currency QuantidadeDigitada(const QLineEdit* e) {
    return LerNumeroDigitado(e->text().toStdString()).value_or(Currency());
}

TfrmExecutarEstoque::TfrmExecutarEstoque(QWidget* owner, ModoCriacao modo, DefExecucao def,
                                         std::unique_ptr<TDmEntidade> dm)
    : TfrmPadrao(owner, modo), def_(std::move(def)), dm_(std::move(dm)) {
    setWindowTitle(def_.titulo);
    setWindowFlag(Qt::Dialog);
    resize(980, 620);
    QWidget* corpo = lytPrincipal;
    auto* raiz = layoutPrincipal();
    auto* topo = new QWidget(corpo);
    campos_ = new QGridLayout(topo);
    campos_->setHorizontalSpacing(12);
    raiz->addWidget(topo);

    const QByteArray ref = ("edt" + def_.definicao + "_Ref").toLatin1();
    const QByteArray desc = ("edt" + def_.definicao + "_Desc").toLatin1();
    edtDefinicao_Ref = CampoTexto(campos_, 0, 0, ref.constData(), def_.definicao, false, 110);
    edtDefinicao_Ref->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9+]{0,9}")), edtDefinicao_Ref));
    btnEditDefinicao_Ref =
        BotaoPesquisa(topo, ("btnEdit" + def_.definicao + "_Ref").toLatin1().constData(), "Pesquisar " + def_.definicao);
    edtDefinicao_Desc = new QLineEdit(topo);
    edtDefinicao_Desc->setObjectName(QString::fromLatin1(desc));
    edtDefinicao_Desc->setReadOnly(true);
    auto* escolha = new QHBoxLayout;
    escolha->addWidget(btnEditDefinicao_Ref);
    escolha->addWidget(edtDefinicao_Desc, 1);
    campos_->addLayout(escolha, 0, 2, 1, 4);
    edtProdutoP_Ref = CampoTexto(campos_, 1, 0, "edtProdutoP_Ref", QStringLiteral("Produto"), false, 110);
    edtProdutoP_Ref->setReadOnly(true);
    edtProdutoP_Desc = new QLineEdit(topo);
    edtProdutoP_Desc->setObjectName(QStringLiteral("edtProdutoP_Desc"));
    edtProdutoP_Desc->setReadOnly(true);
    campos_->addWidget(edtProdutoP_Desc, 1, 2, 1, 4);
    edtProdutoP_Quant = CampoTexto(campos_, 2, 0, "edtProdutoP_Quant", def_.rotuloQuantidade, false, 110);
    edtProdutoP_Quant->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), edtProdutoP_Quant));
    campos_->setColumnStretch(5, 1);

    editorLinha_ = new QHBoxLayout;
    btnRecalcular = BotaoAcao(corpo, "btnRecalcular", QStringLiteral("Recalcular Quantidades"), "#2980B9");
    btnProdInserir = BotaoAcao(corpo, "btnProdInserir", QStringLiteral("Inserir Produto"), "#16A085");
    btnProdExcluir = BotaoAcao(corpo, "btnProdExcluir", QStringLiteral("Excluir Produto"), "#C0392B");
    editorLinha_->addStretch(1);
    editorLinha_->addWidget(btnRecalcular);
    editorLinha_->addWidget(btnProdInserir);
    editorLinha_->addWidget(btnProdExcluir);
    raiz->addLayout(editorLinha_);

    auto* cabecalho = new QWidget(corpo);
    cabecalho->setObjectName(QStringLiteral("pnlCabecalhoItens"));
    cabecalho->setFixedHeight(25);
    cabecalho->setAttribute(Qt::WA_StyledBackground);
    cabecalho->setStyleSheet(QStringLiteral("#pnlCabecalhoItens { background: #EEEEEE; }"));
    raiz->addWidget(cabecalho);
    lvwItens = new TListView(corpo);
    lvwItens->setObjectName(QStringLiteral("lvw") + def_.prefixoItens);
    AparenciaPadrao(lvwItens);
    raiz->addWidget(lvwItens, 1);

    auto* rodape = new QHBoxLayout;
    auto rotulo = [&](const QString& texto, const char* nome) {
        rodape->addWidget(new QLabel(texto, corpo));
        QLabel* l = RotuloTotal(corpo, nome);
        rodape->addWidget(l);
        rodape->addSpacing(18);
        return l;
    };
    lblTotalCusto = rotulo(QStringLiteral("Total Custo"), "lblTotalCusto");
    lblTotalVenda = rotulo(QStringLiteral("Total Venda"), "lblTotalVenda");
    lblRentabilidade = rotulo(QStringLiteral("Rentabilidade"), "lblRentabilidade");
    lblRentabilidade->setText(QStringLiteral("0,00 (0%)"));
    rodape->addStretch(1);
    btnGravar = BotaoAcao(corpo, "btnGravar", QStringLiteral("Executar"), "#16A085");
    btnCancelar = BotaoAcao(corpo, "btnCancelar", QStringLiteral("Cancelar"), "#7F8C8D");
    rodape->addWidget(btnGravar);
    rodape->addWidget(btnCancelar);
    raiz->addLayout(rodape);

    connect(btnEditDefinicao_Ref, &QPushButton::clicked, this, [this] { CarregarDefinicao(true); });
    cmdPadrao()->Atribuir(edtDefinicao_Ref, TcmdPadrao::Evento::Exit, [this](QWidget*) {
        if (!edtDefinicao_Ref->text().trimmed().isEmpty())
            CarregarDefinicao(false);
    });
    connect(edtProdutoP_Quant, &QLineEdit::textEdited, this, [this] { RecalcularQuantidades(); });
    connect(btnRecalcular, &QPushButton::clicked, this, [this] { btnRecalcularClick(); });
    connect(btnProdInserir, &QPushButton::clicked, this, [this] { btnProdInserirClick(); });
    connect(btnProdExcluir, &QPushButton::clicked, this, [this] { btnProdExcluirClick(); });
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    (void)cabecalho;
}

TfrmExecutarEstoque::~TfrmExecutarEstoque() { DesligarTabelas(); }

Dataset& TfrmExecutarEstoque::memItem() const { return dm_->memTable(2); }
int TfrmExecutarEstoque::IndiceItem() const { return memItem().currentIndex(); }

void TfrmExecutarEstoque::FormCreate() {
    TfrmPadrao::FormCreate();
    Executar = false;
    Dataset& t = memItem();
    dm_->DefinirCampoMemTable(def_.tabelaItens, t);
    t.open();
    bdsPadraoAux->setDataSet(&t);
    definirGridPadrao(def_.tabelaItens, lvwItens, bdsPadraoAux, findChild<QWidget*>(QStringLiteral("pnlCabecalhoItens")),
                      false, false, false, false);
    ExibirTitulo(def_.titulo);
}

void TfrmExecutarEstoque::Open() {
    Executar = false;
    servicosTela().ExecutarModal(this);
}

Currency TfrmExecutarEstoque::Valor(QLineEdit* e) const { return QuantidadeDigitada(e); }

void TfrmExecutarEstoque::MostrarTotais(const TotaisExecucao& t) {
    lblTotalCusto->setText(QString::fromStdString(TextoTotal(t.TotalCusto)));
    lblTotalVenda->setText(QString::fromStdString(TextoTotal(t.TotalVenda)));
    lblRentabilidade->setText(QString::fromStdString(t.Rentabilidade));
}

void TfrmExecutarEstoque::CarregarDefinicao(bool Mostrar) {
    const QString codigo = edtDefinicao_Ref->text().trimmed();
    Limpar();
    edtDefinicao_Ref->setText(codigo);
    if (!definicoes_)
        definicoes_ = CriarListaDefinicoes();
    const bool achou = definicoes_->CarregarGridPadrao(!Mostrar, Mostrar, QStringLiteral("referencia"),
                                                       QStringLiteral("referencia"), codigo, def_.definicao, true);
    Dataset* d = definicoes_->TabelaPrincipal();
    if (achou && d != nullptr && !d->isEmpty()) {
        DefinicaoEscolhida(*d);
        MostrarItens();
    } else if (!Mostrar) {
        edtDefinicao_Ref->clear();
    }
    edtProdutoP_Quant->setFocus();
    edtProdutoP_Quant->selectAll();
}

void TfrmExecutarEstoque::btnRecalcularClick() {
    if (ocupado_)
        return;
    ocupado_ = true;
    RecalcularQuantidades();
    ocupado_ = false;
}

void TfrmExecutarEstoque::btnProdInserirClick() {
    if (!produtos_)
        produtos_ = TfrmListaApoio::Produtos(this);
    const bool achou = produtos_->CarregarGridPadrao(false, true, QStringLiteral("referencia"),
                                                     QStringLiteral("referencia"), QString(),
                                                     QStringLiteral("Produto"), true);
    Dataset* p = produtos_->TabelaPrincipal();
    // A cancelled pick adds nothing: a line without product would not be moved anyway.
    if (achou && p != nullptr && !p->isEmpty()) {
        ProdutoInserido(*p);
        MostrarItens();
    }
}

void TfrmExecutarEstoque::btnProdExcluirClick() {
    const int linha = memItem().currentIndex();
    if (linha < 0)
        return;
    LinhaExcluida(linha);
    RecalcularQuantidades();
}

void TfrmExecutarEstoque::btnGravarClick() {
    if (ocupado_)
        return;
    ocupado_ = true;
    ConfirmarEdicaoPendente();
    if (Valor(edtProdutoP_Quant) <= Currency()) {
        TExibirMensagem::Exibir(NomeJanela().toStdString(), "Alerta#Quantidade do produto deve ser preenchida");
        ocupado_ = false;
        return;
    }
    Confirmado();
    Executar = true;
    ocupado_ = false;
    close();
}

void TfrmExecutarEstoque::btnCancelarClick() {
    Executar = false;
    close();
}

} // namespace qv
