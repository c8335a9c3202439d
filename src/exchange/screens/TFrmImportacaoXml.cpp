#include "exchange/screens/TFrmImportacaoXml.h"

#include "app/ServicosTela.h"
#include "app/TLoading.h"
#include "data/common/ExibirMensagem.h"
#include "data/modules/TDmMinhaEmpresa.h"
#include "exchange/ImportacaoXml.h"
#include "exchange/RegrasImportacaoXml.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "registrations/TfrmListaApoio.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstring>

namespace qv {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& t) { return t.toStdString(); }

constexpr int colQuantidade = 7, colCfopEntrada = 12, colTributacao = 32;
const QColor kVerde = QColor::fromRgba(0xFF16A085);
const QColor kVermelho = QColor::fromRgba(0xFFA01631);

// A pick list as the cell's editor, preselected with the cell's text.
class ListaDelegate : public QStyledItemDelegate {
public:
    ListaDelegate(QObject* pai, std::function<QStringList()> itens) : QStyledItemDelegate(pai), itens_(std::move(itens)) {}
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* c = new QComboBox(pai);
        c->addItems(itens_());
        return c;
    }
    void setEditorData(QWidget* editor, const QModelIndex& i) const override {
        auto* c = static_cast<QComboBox*>(editor);
        const QString atual = i.data().toString();
        int pos = c->findText(atual);
        if (pos < 0)
            for (int k = 0; k < c->count(); ++k)
                if (!atual.isEmpty() && c->itemText(k).startsWith(atual)) {
                    pos = k;
                    break;
                }
        c->setCurrentIndex(pos);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override {
        m->setData(i, static_cast<QComboBox*>(editor)->currentText());
    }

private:
    std::function<QStringList()> itens_;
};

QStringList lista(const std::vector<std::string>& v) {
    QStringList l;
    for (const auto& x : v)
        l << q(x);
    return l;
}

QLineEdit* campo(QWidget* pai, const char* nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(true);
    return e;
}

} // namespace

TFrmImportacaoXml::TFrmImportacaoXml(QWidget* owner, ModoCriacao modo)
    : TfrmPadrao(owner, modo), imp_(std::make_unique<TImportacaoXml>()) {
    setObjectName(QStringLiteral("TFrmImportacaoXml"));
    setWindowTitle(QString::fromUtf8("Importação de XML"));
    ExibirTitulo(QString::fromUtf8("Importação de Nota Fiscal de Entrada"));
    resize(1100, 640);
    auto* raiz = layoutPrincipal();

    tbcPrincipal = new QTabWidget(lytPrincipal);
    tbcPrincipal->setObjectName(QStringLiteral("tbcPrincipal"));
    tbcPrincipal->setDocumentMode(true);
    raiz->addWidget(tbcPrincipal, 1);

    tbiListagem = new QWidget(tbcPrincipal);
    tbiListagem->setObjectName(QStringLiteral("tbiListagem"));
    {
        auto* l = new QVBoxLayout(tbiListagem);
        auto* texto = new QLabel(QString::fromUtf8("Escolha o XML da NF-e do fornecedor (ou do CT-e da transportadora) "
                                                   "para lançar a compra."),
                                 tbiListagem);
        texto->setAlignment(Qt::AlignCenter);
        btnImportar = new QPushButton(QStringLiteral("Importar Xml"), tbiListagem);
        btnImportar->setObjectName(QStringLiteral("btnImportar"));
        btnImportar->setMinimumSize(180, 40);
        l->addStretch();
        l->addWidget(texto);
        l->addWidget(btnImportar, 0, Qt::AlignCenter);
        l->addStretch();
    }
    tbcPrincipal->addTab(tbiListagem, QStringLiteral("Importar"));

    tbiDados = new QWidget(tbcPrincipal);
    tbiDados->setObjectName(QStringLiteral("tbiDados"));
    {
        auto* l = new QVBoxLayout(tbiDados);
        auto* f = new QFormLayout;
        edtDataEntrada = new QDateEdit(tbiDados);
        edtDataEntrada->setObjectName(QStringLiteral("edtDataEntrada"));
        edtDataEntrada->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        edtDataEntrada->setCalendarPopup(true);
        edtDataEmissao = campo(tbiDados, "edtDataEmissao");
        edtNumero = campo(tbiDados, "edtNumero");
        edtNatureza = campo(tbiDados, "edtNatureza");
        edtModelo = campo(tbiDados, "edtModelo");
        edtSerie = campo(tbiDados, "edtSerie");
        edtValor = campo(tbiDados, "edtValor");
        edtValor->setAlignment(Qt::AlignRight);
        edtCnpj = campo(tbiDados, "edtCnpj");
        edtRazaoSocial = campo(tbiDados, "edtRazaoSocial");
        cbxCfopDescricao = new QComboBox(tbiDados);
        cbxCfopDescricao->setObjectName(QStringLiteral("cbxCfopDescricao"));
        cbxCfopDescricao->setMinimumContentsLength(60);
        f->addRow(QStringLiteral("Data de Entrada"), edtDataEntrada);
        f->addRow(QString::fromUtf8("Data de Emissão"), edtDataEmissao);
        f->addRow(QString::fromUtf8("Número"), edtNumero);
        f->addRow(QString::fromUtf8("Natureza da Operação"), edtNatureza);
        f->addRow(QStringLiteral("Modelo"), edtModelo);
        f->addRow(QString::fromUtf8("Série"), edtSerie);
        f->addRow(QStringLiteral("Valor"), edtValor);
        f->addRow(QStringLiteral("CNPJ do Emitente"), edtCnpj);
        f->addRow(QStringLiteral("Emitente"), edtRazaoSocial);
        f->addRow(QStringLiteral("CFOP"), cbxCfopDescricao);
        lblAssinatura = new QLabel(tbiDados);
        lblAssinatura->setObjectName(QStringLiteral("lblAssinatura"));
        lblAssinatura->setStyleSheet(QStringLiteral("color: #A01631; font-weight: bold;"));
        lblAssinatura->setWordWrap(true);
        l->addLayout(f);
        l->addWidget(lblAssinatura);
        l->addStretch();
    }

    tbiItens = new QWidget(tbcPrincipal);
    tbiItens->setObjectName(QStringLiteral("tbiItens"));
    {
        auto* l = new QVBoxLayout(tbiItens);
        auto* barra = new QHBoxLayout;
        barra->addWidget(new QLabel(QStringLiteral("Produto"), tbiItens));
        edtItensProduto_Ref = new QLineEdit(tbiItens);
        edtItensProduto_Ref->setObjectName(QStringLiteral("edtItensProduto_Ref"));
        edtItensProduto_Ref->setMaximumWidth(120);
        edtItensProduto_Ref->installEventFilter(this);
        btnEditProduto_Ref = new QPushButton(QStringLiteral("Buscar"), tbiItens);
        btnEditProduto_Ref->setObjectName(QStringLiteral("btnEditProduto_Ref"));
        barra->addWidget(edtItensProduto_Ref);
        barra->addWidget(btnEditProduto_Ref);
        barra->addSpacing(20);
        auto legenda = [&](const QColor& cor, const QString& texto) {
            auto* c = new QLabel(tbiItens);
            c->setFixedSize(14, 14);
            c->setStyleSheet(QStringLiteral("background: %1;").arg(cor.name()));
            barra->addWidget(c);
            barra->addWidget(new QLabel(texto, tbiItens));
            barra->addSpacing(12);
        };
        legenda(kVerde, QStringLiteral("Produto referenciado a um produto da base"));
        legenda(kVermelho, QString::fromUtf8("Não referenciado, será importado para base"));
        barra->addStretch();
        lblAssinaturaItens = new QLabel(tbiItens);
        lblAssinaturaItens->setObjectName(QStringLiteral("lblAssinaturaItens"));
        lblAssinaturaItens->setStyleSheet(QStringLiteral("color: #A01631; font-weight: bold;"));
        lblAssinaturaItens->setWordWrap(true);
        grdProduto = new QTableWidget(0, TImportacaoXml::Colunas, tbiItens);
        grdProduto->setObjectName(QStringLiteral("grdProduto"));
        QStringList cab;
        for (const char* c : TImportacaoXml::Cabecalhos)
            cab << QString::fromUtf8(c);
        grdProduto->setHorizontalHeaderLabels(cab);
        grdProduto->verticalHeader()->hide();
        grdProduto->setSelectionBehavior(QAbstractItemView::SelectRows);
        grdProduto->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed);
        grdProduto->setItemDelegateForColumn(colCfopEntrada,
                                             new ListaDelegate(grdProduto, [this] { return lista(imp_->OpcoesCfopEntrada); }));
        grdProduto->setColumnWidth(0, 30);
        grdProduto->setColumnWidth(3, 260);
        grdProduto->setColumnWidth(colCfopEntrada, 80);
        auto* nota = new QLabel(QString::fromUtf8("* Verifique se o CFOP de entrada está correto"), tbiItens);
        nota->setObjectName(QStringLiteral("lblNotaCfop"));
        l->addLayout(barra);
        l->addWidget(lblAssinaturaItens);
        l->addWidget(grdProduto, 1);
        l->addWidget(nota);
    }

    tbiPagamento = new QWidget(tbcPrincipal);
    tbiPagamento->setObjectName(QStringLiteral("tbiPagamento"));
    {
        auto* l = new QVBoxLayout(tbiPagamento);
        grdPagamento = new QTableWidget(0, 5, tbiPagamento);
        grdPagamento->setObjectName(QStringLiteral("grdPagamento"));
        grdPagamento->setHorizontalHeaderLabels({QString::fromUtf8("Nº Parcela"), QStringLiteral("Vencimento"),
                                                 QStringLiteral("Valor"), QStringLiteral("Tipo Documento"),
                                                 QString::fromUtf8("Classificação de Conta")});
        grdPagamento->verticalHeader()->hide();
        grdPagamento->setColumnWidth(3, 230);
        grdPagamento->setColumnWidth(4, 250);
        grdPagamento->setItemDelegateForColumn(3, new ListaDelegate(grdPagamento, [this] {
                                                   return lista(imp_->OpcoesTipoDocumento);
                                               }));
        grdPagamento->setItemDelegateForColumn(4, new ListaDelegate(grdPagamento, [this] {
                                                   return lista(imp_->OpcoesConta);
                                               }));
        l->addWidget(grdPagamento, 1);
    }

    btnGravarNF = new QPushButton(QStringLiteral("Gravar NF"), lytPrincipal);
    btnGravarNF->setObjectName(QStringLiteral("btnGravarNF"));
    btnGravarNF->setMinimumSize(140, 36);
    btnGravarNF->hide();
    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(btnGravarNF);
    raiz->addLayout(rodape);

    connect(btnImportar, &QPushButton::clicked, this, &TFrmImportacaoXml::btnImportarClick);
    connect(btnGravarNF, &QPushButton::clicked, this, &TFrmImportacaoXml::btnGravarNFClick);
    connect(btnEditProduto_Ref, &QPushButton::clicked, this, &TFrmImportacaoXml::btnEditProduto_RefClick);
    connect(cbxCfopDescricao, &QComboBox::currentTextChanged, this, &TFrmImportacaoXml::cbxCfopDescricaoChange);
    connect(grdProduto, &QTableWidget::cellChanged, this, &TFrmImportacaoXml::grdProdutoEditingDone);
    connect(grdPagamento, &QTableWidget::cellChanged, this, &TFrmImportacaoXml::grdPagamentoEditingDone);
    connect(edtDataEntrada, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (auto dt = DateTime::fromDate(d.year(), d.month(), d.day()))
            imp_->DataEntrada = *dt;
    });
}

TFrmImportacaoXml::~TFrmImportacaoXml() = default;

void TFrmImportacaoXml::FormCreate() {
    TfrmPadrao::FormCreate();
    mostrarAbas(false);
    try {
        TDmMinhaEmpresa minha;
        if (minha.Buscar() && !minha.memTable(1).isEmpty()) {
            minha.memTable(1).first();
            if (auto f = minha.memTable(1).findField("Uf"))
                imp_->UFMinhaEmpresa = text::upper(f->asString());
        }
    } catch (const std::exception&) {
        // Without the own company every header CFOP reads as interstate; the user still picks one.
    }
}

void TFrmImportacaoXml::mostrarAbas(bool carregado) {
    preenchendo_ = true;
    while (tbcPrincipal->count() > 0)
        tbcPrincipal->removeTab(0);
    if (!carregado) {
        tbcPrincipal->addTab(tbiListagem, QStringLiteral("Importar"));
        tbcPrincipal->tabBar()->hide();
    } else {
        tbcPrincipal->addTab(tbiDados, QStringLiteral("Dados (F2)"));
        tbcPrincipal->addTab(tbiItens, QStringLiteral("Itens (F3)"));
        tbcPrincipal->addTab(tbiPagamento, QStringLiteral("Pagamento (F4)"));
        tbcPrincipal->tabBar()->show();
        tbcPrincipal->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: %1px; }").arg(width() / 3 - 20));
        tbcPrincipal->setCurrentWidget(tbiDados);
    }
    btnGravarNF->setVisible(carregado);
    preenchendo_ = false;
}

void TFrmImportacaoXml::btnImportarClick() {
    const QString arquivo = servicosTela().EscolherArquivo(this, QStringLiteral("Selecione a NFE"),
                                                           QStringLiteral("Arquivos XML (*.XML *.xml);;Todos os Arquivos (*.*)"));
    carregar(arquivo);
}

void TFrmImportacaoXml::ImportarXmlManifestacao(const QString& Arquivo) { carregar(Arquivo); }

void TFrmImportacaoXml::carregar(const QString& arquivo) {
    if (arquivo.isEmpty())
        return;
    TLoading::Show(this, QStringLiteral("Carregando XML..."));
    const bool ok = imp_->Carregar(s(arquivo));
    TLoading::Hide();
    if (!ok) {
        mostrarAbas(imp_->Carregado());
        return;
    }
    mostrarDados();
    mostrarItens();
    mostrarPagamento();
    mostrarAbas(true);
}

void TFrmImportacaoXml::mostrarDados() {
    const auto& d = imp_->Documento();
    preenchendo_ = true;
    const DateTime e = imp_->DataEntrada;
    const DateParts p = e.parts();
    edtDataEntrada->setDate(QDate(p.year, p.month, p.day));
    edtDataEmissao->setText(q(d.Emissao.format("dd/mm/yyyy hh:nn")));
    edtNumero->setText(QString::number(d.Numero));
    edtNatureza->setText(q(d.NaturezaOperacao));
    edtModelo->setText(q(d.Modelo));
    edtSerie->setText(q(d.Serie));
    edtValor->setText(q(d.Valor.toDisplayString(2)));
    edtCnpj->setText(q(imp_->CnpjMascarado()));
    edtRazaoSocial->setText(q(AjustarTextoImportacao(d.Nome)));
    cbxCfopDescricao->clear();
    cbxCfopDescricao->addItems(lista(imp_->OpcoesCfopCabecalho));
    cbxCfopDescricao->setCurrentText(q(imp_->CfopCabecalho()));
    cbxCfopDescricao->setToolTip(q(imp_->CfopCabecalho()));
    const QString aviso = q(imp_->Aviso());
    lblAssinatura->setText(aviso.isEmpty() ? QString() : QString::fromUtf8("Atenção: ") + aviso);
    lblAssinaturaItens->setText(lblAssinatura->text());
    lblAssinaturaItens->setVisible(!aviso.isEmpty());
    preenchendo_ = false;
}

void TFrmImportacaoXml::mostrarItens() {
    preenchendo_ = true;
    grdProduto->setRowCount(static_cast<int>(imp_->Itens.size()));
    for (int l = 0; l < grdProduto->rowCount(); ++l) {
        const bool ligado = !imp_->Itens[static_cast<std::size_t>(l)].Produto.empty();
        for (int c = 0; c < TImportacaoXml::Colunas; ++c) {
            auto* it = grdProduto->item(l, c);
            if (!it) {
                it = new QTableWidgetItem;
                grdProduto->setItem(l, c, it);
            }
            it->setText(q(imp_->Celula(l, c)));
            const bool editavel = c == colQuantidade || c == colCfopEntrada || c == colTributacao;
            it->setFlags(editavel ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable)
                                  : (Qt::ItemIsEnabled | Qt::ItemIsSelectable));
            if (c == 0) {
                it->setText(QString());
                it->setIcon(QIcon(ligado ? BmpCheckNao() : BmpCheckSim()));
                it->setToolTip(q(imp_->Celula(l, 0)));
                continue;
            }
            it->setBackground(ligado ? kVerde : kVermelho);
            it->setForeground(Qt::white);
            if (c >= 7 && c <= 10)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    grdProduto->resizeColumnsToContents();
    grdProduto->setColumnWidth(3, std::min(grdProduto->columnWidth(3), 320));
    preenchendo_ = false;
}

void TFrmImportacaoXml::mostrarPagamento() {
    preenchendo_ = true;
    const bool cte = imp_->Documento().tipo == DocumentoEntrada::Tipo::CTe;
    grdPagamento->setRowCount(static_cast<int>(imp_->Parcelas.size()));
    for (int l = 0; l < grdPagamento->rowCount(); ++l) {
        const auto& p = imp_->Parcelas[static_cast<std::size_t>(l)];
        const QString textos[] = {QString::number(p.Numero),
                                  q(cte ? p.Vencimento.format("dd/mm/yyyy hh:nn") : p.Vencimento.toBrazilianDate()),
                                  q(p.Valor.toDisplayString(2)), q(p.TipoDocumento), q(p.ClassificacaoConta)};
        for (int c = 0; c < 5; ++c) {
            auto* it = new QTableWidgetItem(textos[c]);
            it->setFlags(c >= 3 ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable)
                                : (Qt::ItemIsEnabled | Qt::ItemIsSelectable));
            if (c == 2)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdPagamento->setItem(l, c, it);
        }
    }
    preenchendo_ = false;
}

void TFrmImportacaoXml::cbxCfopDescricaoChange(const QString& texto) {
    if (preenchendo_ || !imp_->Carregado())
        return;
    imp_->AlterarCfopCabecalho(s(texto));
    cbxCfopDescricao->setToolTip(texto);
    mostrarItens();
}

void TFrmImportacaoXml::grdProdutoEditingDone(int linha, int coluna) {
    if (preenchendo_ || !imp_->Carregado())
        return;
    const QString texto = grdProduto->item(linha, coluna)->text();
    if (coluna == colQuantidade) {
        QString t = texto.trimmed();
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        if (auto v = Currency::parsePoint(s(t)))
            imp_->AlterarQuantidade(linha, *v);
    } else if (coluna == colCfopEntrada) {
        imp_->AlterarCfopEntrada(linha, s(texto));
        preenchendo_ = true;
        cbxCfopDescricao->setCurrentText(q(imp_->CfopCabecalhoPredominante()));
        preenchendo_ = false;
        imp_->AlterarCfopCabecalho(s(cbxCfopDescricao->currentText()));
    } else if (coluna == colTributacao) {
        if (texto.trimmed() == QLatin1String("+"))
            escolherTributacao(linha);
        else
            imp_->AlterarTributacao(linha, s(texto));
    }
    QMetaObject::invokeMethod(this, [this] { mostrarItens(); }, Qt::QueuedConnection);
}

void TFrmImportacaoXml::escolherTributacao(int linha) {
    if (!frmTributacaoApoio_)
        frmTributacaoApoio_ = new TfrmListaApoio(this, ModoCriacao::CreateSemLinkDiretoConsulta,
                                                 QString::fromUtf8("Tributação"), 26,
                                                 QStringLiteral("Tributacao/excluido=false&"));
    if (frmTributacaoApoio_->CarregarGridPadrao(false, true, QStringLiteral("referencia"), QStringLiteral("referencia"),
                                                QString(), QString::fromUtf8("Tributação"), true))
        if (Dataset* t = frmTributacaoApoio_->TabelaPrincipal(); t && !t->isEmpty())
            if (auto f = t->findField("Referencia")) {
                imp_->PreencherTributacaoItem(linha, f->asString());
                return;
            }
    imp_->AlterarTributacao(linha, {});
}

void TFrmImportacaoXml::btnEditProduto_RefClick() {
    const int linha = grdProduto->currentRow();
    if (linha < 0 || !imp_->Carregado())
        return;
    VerificarComunicacao();
    if (!frmProdutoApoio_)
        frmProdutoApoio_ = TfrmListaApoio::Produtos(this);
    QString ref = edtItensProduto_Ref->text().trimmed();
    if (frmProdutoApoio_->CarregarGridPadrao(false, true, QStringLiteral("referencia"), QStringLiteral("referencia"),
                                             ref, QStringLiteral("Produto"), true))
        if (Dataset* t = frmProdutoApoio_->TabelaPrincipal(); t && !t->isEmpty())
            if (auto f = t->findField("Referencia"))
                ref = q(f->asString());
    for (const auto& aviso : imp_->SelecionarProduto(linha, s(ref)))
        TExibirMensagem::Exibir("uFrmImportacaoXml", aviso);
    mostrarItens();
}

void TFrmImportacaoXml::grdPagamentoEditingDone(int linha, int coluna) {
    if (preenchendo_ || coluna < 3)
        return;
    auto& p = imp_->Parcelas.at(static_cast<std::size_t>(linha));
    (coluna == 3 ? p.TipoDocumento : p.ClassificacaoConta) = s(grdPagamento->item(linha, coluna)->text());
    imp_->PreencherPagamentoPadrao();
    QMetaObject::invokeMethod(this, [this] { mostrarPagamento(); }, Qt::QueuedConnection);
}

void TFrmImportacaoXml::btnGravarNFClick() {
    // Moving the current cell commits the one being edited.
    grdPagamento->setCurrentIndex(QModelIndex());
    btnGravarNF->setEnabled(false);
    TLoading::Show(this, QStringLiteral("Gravando..."));
    const bool ok = imp_->Gravar();
    TLoading::Hide();
    btnGravarNF->setEnabled(true);
    if (ok)
        close();
    else
        mostrarItens();
}

bool TFrmImportacaoXml::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == edtItensProduto_Ref && evento->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(evento)->key();
        if (k == Qt::Key_Up || k == Qt::Key_Down) {
            const int linha = std::clamp(grdProduto->currentRow() + (k == Qt::Key_Up ? -1 : 1), 0,
                                         std::max(0, grdProduto->rowCount() - 1));
            grdProduto->selectRow(linha);
            return true;
        }
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            btnEditProduto_RefClick();
            return true;
        }
    }
    return TfrmPadrao::eventFilter(objeto, evento);
}

} // namespace qv
