#include "app/TfrmGerarRelatorio.h"

#include "app/TEsperaProcesso.h"
#include "app/TLoading.h"
#include "app/TfrmPrincipal.h"
#include "app/TfrmVisualizarRelatorio.h"
#include "data/base/TDmProcesso.h"
#include "data/common/Config.h"
#include "data/common/ExibirMensagem.h"
#include "data/modules/DmRelatorios.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>

namespace qv {
namespace {

constexpr const char* kUnidadeGerarRelatorio = "uFrmGerarRelatorio";
constexpr const char* kErroEmissaoGerarRelatorio = "Alerta#Erro ao Emitir Relatório. Emissão Abortada";
constexpr int kAlturaFiltro[] = {26, 58};
constexpr const char* kBases1[] = {"edtLocalizar", "edtDataI", "lblData", "edtDataF", "rdb1", "rdb2", "cbx"};
constexpr const char* kBases2[] = {"edtLocalizar2", "edtDataI2", "lblData2", "edtDataF2", "rdb12", "rdb22", "cbx2"};

int alertaGerarRelatorio(std::string_view mensagem, const std::vector<std::string>& args = {}) {
    return TExibirMensagem::Exibir(kUnidadeGerarRelatorio, mensagem, args);
}

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string sGerarRelatorio(const QString& t) { return t.toStdString(); }

QString nomeCampo(const char* base, char letra) { return QString::fromLatin1(base) + QChar::fromLatin1(letra); }

template <class W> W* campo(const TfrmGerarRelatorio::Painel& p, int filtro, int indice) {
    const char* base = (filtro == 1 ? kBases1 : kBases2)[indice];
    return p.frame ? p.frame->findChild<W*>(nomeCampo(base, p.letra), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

TfrmGerarRelatorio::TfrmGerarRelatorio(QWidget* owner, ModoCriacao modo) : TfrmPadrao(owner, modo) {
    setObjectName("frmGerarRelatorio");
    auto* corpo = new QWidget(this);
    auto* h = new QHBoxLayout(corpo);
    h->setContentsMargins(8, 8, 8, 8);
    layoutPrincipal()->addWidget(corpo, 1);

    lytEsquerda = new QWidget(corpo);
    lytEsquerda->setObjectName("lytEsquerda");
    auto* esq = new QVBoxLayout(lytEsquerda);
    esq->setContentsMargins(0, 0, 0, 0);
    auto* titulo = new QLabel(QStringLiteral("Relatórios"), lytEsquerda);
    QFont f = titulo->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    titulo->setFont(f);
    esq->addWidget(titulo);
    esq->addWidget(new QLabel(QStringLiteral("Sessão Relatórios"), lytEsquerda));
    cbxFiltroRelatorio = new QComboBox(lytEsquerda);
    cbxFiltroRelatorio->setObjectName("cbxFiltroRelatorio");
    cbxFiltroRelatorio->installEventFilter(this);
    esq->addWidget(cbxFiltroRelatorio);
    lvwRelatorios = new QTreeWidget(lytEsquerda);
    lvwRelatorios->setObjectName("lvwRelatorios");
    lvwRelatorios->setColumnCount(3);
    lvwRelatorios->setHeaderLabels({QStringLiteral("Favorito"), QStringLiteral("Relatório"), QStringLiteral("Tabela")});
    lvwRelatorios->setRootIsDecorated(false);
    lvwRelatorios->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    lvwRelatorios->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    lvwRelatorios->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    lvwRelatorios->setMinimumWidth(380);
    esq->addWidget(lvwRelatorios, 1);
    h->addWidget(lytEsquerda, 1);

    lytCentro = new QWidget(corpo);
    lytCentro->setObjectName("lytCentro");
    auto* centro = new QVBoxLayout(lytCentro);
    centro->addStretch();
    lblbtnGerarRelatorio = new QPushButton(QStringLiteral("Selecionar Relatório"), lytCentro);
    lblbtnGerarRelatorio->setObjectName("lblbtnGerarRelatório");
    centro->addWidget(lblbtnGerarRelatorio);
    centro->addStretch();
    h->addWidget(lytCentro);

    rtgGerarRelatorio = new QFrame(corpo);
    rtgGerarRelatorio->setObjectName("rtgGerarRelatorio");
    rtgGerarRelatorio->setFrameShape(QFrame::Box);
    rtgGerarRelatorio->setStyleSheet("QFrame#rtgGerarRelatorio { border: 1px solid #8B0000; }");
    rtgGerarRelatorio->setFixedWidth(480);
    auto* dir = new QVBoxLayout(rtgGerarRelatorio);
    lblGerarRelatorio = new QLabel(rtgGerarRelatorio);
    lblGerarRelatorio->setObjectName("lblGerarRelatorio");
    lblGerarRelatorio->setFont(f);
    lblGerarRelatorio->setWordWrap(true);
    dir->addWidget(lblGerarRelatorio);
    for (Painel* p : {&painelA_, &painelB_}) {
        p->letra = p == &painelA_ ? 'A' : 'B';
        p->frame = new QFrame(rtgGerarRelatorio);
        p->frame->setObjectName(QStringLiteral("pnlPesquisa") + QChar::fromLatin1(p->letra));
        p->frame->setFrameShape(QFrame::StyledPanel);
        p->frame->setFixedSize(456, 92);
        auto* rotulo = new QLabel(QStringLiteral("Campo pesquisa"), p->frame);
        rotulo->setGeometry(6, 4, 200, 18);
        for (int i = 1; i <= 2; ++i) {
            auto* c = new QComboBox(p->frame);
            c->setObjectName(QStringLiteral("cbxCampoPesquisa%1").arg(i) + QChar::fromLatin1(p->letra));
            // The filter's field starts at x 155: the names fit a smaller letter.
            c->setGeometry(4, kAlturaFiltro[i - 1], 148, 26);
            QFont menor = c->font();
            menor.setPointSizeF(menor.pointSizeF() - 1);
            c->setFont(menor);
            c->setToolTip(QStringLiteral("Clique 2 vezes na coluna para alterar o campo de pesquisa"));
            c->installEventFilter(this);
            connect(c, &QComboBox::currentIndexChanged, this, [this, p, i] { MontarCampo(*p, i); });
            (i == 1 ? p->campo1 : p->campo2) = c;
        }
        dir->addWidget(p->frame);
    }
    ListBox1 = new QListWidget(rtgGerarRelatorio);
    ListBox1->setObjectName("ListBox1");
    ListBox1->hide();
    connect(ListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { ListBox1Click(ListBox1->row(it)); });

    auto* exportacao = new QWidget(rtgGerarRelatorio);
    auto* ex = new QHBoxLayout(exportacao);
    ex->setContentsMargins(0, 0, 0, 0);
    ex->addWidget(new QLabel(QStringLiteral("Tipo de Exportação"), exportacao));
    btnPDF = new QRadioButton(QStringLiteral("PDF"), exportacao);
    btnPDF->setObjectName("btnPDF");
    btnCsv = new QRadioButton(QStringLiteral("CSV"), exportacao);
    btnCsv->setObjectName("btnCsv");
    btnPDF->setChecked(true);
    ex->addWidget(btnPDF);
    ex->addWidget(btnCsv);
    ex->addStretch();
    dir->addWidget(exportacao);
    auto* botoes = new QWidget(rtgGerarRelatorio);
    auto* bt = new QHBoxLayout(botoes);
    bt->setContentsMargins(0, 0, 0, 0);
    lblbtnGerarRelatorioBase = new QPushButton(QStringLiteral("Emitir Relatório"), botoes);
    lblbtnGerarRelatorioBase->setObjectName("lblbtnGerarRelatorioBase");
    lblbtnCancelarRelatorioBase = new QPushButton(QStringLiteral("Cancelar Emissão Relatório"), botoes);
    lblbtnCancelarRelatorioBase->setObjectName("lblbtnCancelarRelatorioBase");
    bt->addWidget(lblbtnGerarRelatorioBase);
    bt->addWidget(lblbtnCancelarRelatorioBase);
    dir->addWidget(botoes);
    lblGerarRelatorioBase = new QLabel(
        QStringLiteral("Preencha o filtro desejado e Click no botão \"Emitir Relatório\" , ao lado,  para apresentar "
                       "o relatório gerado."),
        rtgGerarRelatorio);
    lblGerarRelatorioBase->setObjectName("lblGerarRelatorioBase");
    lblGerarRelatorioBase->setWordWrap(true);
    dir->addWidget(lblGerarRelatorioBase);
    dir->addStretch();
    h->addWidget(rtgGerarRelatorio);

    connect(cbxFiltroRelatorio, &QComboBox::activated, this, [this] { cbxFiltroRelatorioChange(); });
    connect(lvwRelatorios, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it, int c) {
        lvwRelatoriosItemClickEx(it, c);
        lvwRelatoriosItemClick();
    });
    connect(lvwRelatorios, &QTreeWidget::itemDoubleClicked, this, [this] { lblbtnGerarRelatorioClick(); });
    connect(lblbtnGerarRelatorio, &QPushButton::clicked, this, [this] { lblbtnGerarRelatorioClick(); });
    connect(lblbtnGerarRelatorioBase, &QPushButton::clicked, this, [this] { lblbtnGerarRelatorioBaseClick(); });
    connect(lblbtnCancelarRelatorioBase, &QPushButton::clicked, this, [this] { lblbtnCancelarRelatorioBaseClick(); });

    // The PDF opens in the program's own preview: pages, zoom, printing, saving.
    AbrirArquivo = [this](const std::string& arquivo) { VisualizarPdf(arquivo, sGerarRelatorio(lblGerarRelatorio->text())); };
}

TfrmGerarRelatorio::~TfrmGerarRelatorio() {
    if (espera_)
        espera_->Cancelar();
}

void TfrmGerarRelatorio::FormCreate() {
    TfrmPadrao::FormCreate();
    RefProcessoRelatorio = 0;
    FVersao.clear();
    DmGerarRelatorio = std::make_unique<TDmGerarRelatorio>();
    espera_ = new TEsperaProcesso(this);
    espera_->opcoes.primeiroIntervalo = std::chrono::milliseconds(2000);
    espera_->opcoes.intervalo = std::chrono::milliseconds(5000);
    espera_->opcoes.exigeConteudo = true;
    connect(espera_, &TEsperaProcesso::terminou, this,
            [this](EsperaProcesso::Situacao st, const EstadoProcesso&) { EsperaTerminou(st); });
    rtgGerarRelatorio->hide();
    Buscar("sessao=Relatorio&");
    PreencherSessoes();
}

void TfrmGerarRelatorio::Buscar(const std::string& filtro) {
    // A failed load leaves the list as it was.
    if (DmGerarRelatorio->Buscar(filtro))
        definicoes_ = LerDefinicoesRelatorio(DmGerarRelatorio->memTable(1));
}

void TfrmGerarRelatorio::PreencherSessoes() {
    cbxFiltroRelatorio->clear();
    for (const std::string& item : ItensSessao(definicoes_))
        cbxFiltroRelatorio->addItem(q(item));
    cbxFiltroRelatorio->setCurrentIndex(HaFavoritoMarcado() ? 1 : 0);
    PreencherLista();
}

void TfrmGerarRelatorio::PreencherLista() {
    lista_ = ItensLista(definicoes_, cbxFiltroRelatorio->currentIndex() == 1);
    lvwRelatorios->clear();
    for (const auto& d : lista_) {
        auto* it = new QTreeWidgetItem(lvwRelatorios);
        it->setData(0, Qt::UserRole, d.Referencia);
        it->setData(0, Qt::UserRole + 1, d.Favorito ? "S" : "N");
        it->setIcon(0, QIcon(d.Favorito ? BmpCheckSim() : BmpCheckNao()));
        it->setText(1, q(d.Descricao));
        it->setText(2, q(d.SubSessao));
    }
    if (lvwRelatorios->topLevelItemCount() > 0)
        lvwRelatorios->setCurrentItem(lvwRelatorios->topLevelItem(0));
}

void TfrmGerarRelatorio::cbxFiltroRelatorioChange() {
    Buscar(FiltroSessao(cbxFiltroRelatorio->currentIndex(), sGerarRelatorio(cbxFiltroRelatorio->currentText())));
    PreencherLista();
}

void TfrmGerarRelatorio::lvwRelatoriosItemClickEx(QTreeWidgetItem* item, int coluna) {
    // Only a click on the mark counts.
    if (!item || coluna != 0)
        return;
    const bool marcar = item->data(0, Qt::UserRole + 1).toString() != "S";
    item->setData(0, Qt::UserRole + 1, marcar ? "S" : "N");
    item->setIcon(0, QIcon(marcar ? BmpCheckSim() : BmpCheckNao()));
    const std::int32_t ref = item->data(0, Qt::UserRole).toInt();
    GravarRelatorioFavorito(ref, marcar);
    for (auto& d : lista_)
        if (d.Referencia == ref)
            d.Favorito = marcar;
    // MARCADO follows at once, so the next opening starts on "Favoritos".
    bool algum = false;
    for (const auto& d : definicoes_)
        algum = algum || RelatorioFavorito(d.Referencia);
    GravarMarcado(algum);
}

void TfrmGerarRelatorio::lvwRelatoriosItemClick() {
    // The table follows the selected item: its reference and description.
    Dataset& t = DmGerarRelatorio->memTable(1);
    const QTreeWidgetItem* it = lvwRelatorios->currentItem();
    if (!it || !t.isActive())
        return;
    for (t.first(); !t.eof(); t.next())
        if (auto r = t.findField("Referencia"); r && r->asInteger() == it->data(0, Qt::UserRole).toInt())
            if (auto d = t.findField("Descricao"); d && q(d->asString()) == it->text(1))
                break;
}

const DefinicaoRelatorio* TfrmGerarRelatorio::Selecionado() const {
    const QTreeWidgetItem* it = lvwRelatorios->currentItem();
    if (!it)
        return nullptr;
    for (const auto& d : lista_)
        if (d.Referencia == it->data(0, Qt::UserRole).toInt() && q(d.Descricao) == it->text(1))
            return &d;
    return nullptr;
}

void TfrmGerarRelatorio::lblbtnGerarRelatorioClick() {
    lvwRelatoriosItemClick();
    const DefinicaoRelatorio* d = Selecionado();
    if (!d)
        return;
    lytEsquerda->setEnabled(false);
    lytCentro->setEnabled(false);
    isPesquisaA = isPesquisaB = false;
    NomeFuncaoFiltro.clear();
    SenderTEditFiltro = nullptr;
    lblGerarRelatorio->setText(q(d->Descricao));
    MontarPaineis(*d);
    btnPDF->setChecked(true);
    rtgGerarRelatorio->show();
}

void TfrmGerarRelatorio::MontarPaineis(const DefinicaoRelatorio& d) {
    painelA_.frame->hide();
    painelB_.frame->hide();
    painelA_.ativo = painelB_.ativo = false;
    const auto tabelas = TabelasDoFiltro(d.TabelasFiltro);
    for (std::size_t i = 0; i < tabelas.size(); ++i)
        MontarPainel(i == 0 ? painelA_ : painelB_, tabelas[i], d.Referencia);
    isPesquisaA = painelA_.ativo;
    isPesquisaB = painelB_.ativo;
}

void TfrmGerarRelatorio::MontarPainel(Painel& p, const TabelaFiltro& t, std::int32_t referencia) {
    p.tabela = t;
    p.definicoes.clear();
    if (DmGerarRelatorio->Buscar01(0, 0, true, true, nullptr, nullptr,
                                   "Filtro/tabela=" + t.tabela + "&Relatorio_Ref=" + std::to_string(referencia)))
        p.definicoes = LerDefinicoesFiltro(DmGerarRelatorio->memFiltro);
    RemoverCampos(p, 1);
    RemoverCampos(p, 2);
    if (PainelSemFiltros(p.definicoes))
        return;
    p.frame->setProperty("TagString", q(t.texto));
    p.ativo = true;
    p.frame->show();
    for (int i = 1; i <= 2; ++i) {
        QComboBox* c = i == 1 ? p.campo1 : p.campo2;
        const QSignalBlocker bloqueio(c);
        c->clear();
        for (const std::string& nome : CamposDoFiltro(p.definicoes, i))
            c->addItem(q(nome));
        c->setVisible(c->count() > 0);
        if (c->count() > 0)
            c->setCurrentIndex(0);
        MontarCampo(p, i);
    }
}

void TfrmGerarRelatorio::RemoverCampos(Painel& p, int filtro) {
    for (const char* base : (filtro == 1 ? kBases1 : kBases2))
        if (QWidget* w = p.frame->findChild<QWidget*>(nomeCampo(base, p.letra), Qt::FindDirectChildrenOnly)) {
            if (w == SenderTEditFiltro)
                SenderTEditFiltro = nullptr;
            w->hide();
            w->deleteLater();
            w->setObjectName(QString()); // gone for lookups at once
        }
}

void TfrmGerarRelatorio::MontarCampo(Painel& p, int filtro) {
    ListBox1->hide();
    RemoverCampos(p, filtro);
    QComboBox* escolha = filtro == 1 ? p.campo1 : p.campo2;
    if (!escolha->isVisible() && escolha->count() == 0)
        return;
    const DefinicaoFiltro* d = LocalizarDefinicao(p.definicoes, sGerarRelatorio(escolha->currentText()));
    if (!d)
        return;
    const auto& bases = filtro == 1 ? kBases1 : kBases2;
    const int y = kAlturaFiltro[filtro - 1];
    auto nome = [&](int i) { return nomeCampo(bases[i], p.letra); };
    if (d->Tipo == "String" || d->Tipo == "Integer" || d->Tipo == "TabelaS") {
        auto* e = new QLineEdit(p.frame);
        e->setObjectName(nome(0));
        e->setGeometry(155, y, 285, 26);
        e->setPlaceholderText(QStringLiteral("Localizar..."));
        if (d->Tipo == "Integer")
            e->setValidator(new QRegularExpressionValidator(QRegularExpression("\\d*"), e));
        e->setProperty("Funcao", q(d->Funcao));
        e->installEventFilter(this);
        e->show();
    } else if (d->Tipo == "DateTime") {
        const QDate hoje = QDate::currentDate();
        auto* i = new QDateEdit(hoje, p.frame);
        i->setObjectName(nome(1));
        i->setGeometry(160, y, 100, 26);
        i->setCalendarPopup(true);
        i->setDisplayFormat("dd/MM/yyyy");
        auto* a = new QLabel(QStringLiteral("a"), p.frame);
        a->setObjectName(nome(2));
        a->setGeometry(259, y, 23, 26);
        a->setAlignment(Qt::AlignCenter);
        auto* fim = new QDateEdit(hoje.addDays(30), p.frame);
        fim->setObjectName(nome(3));
        fim->setGeometry(282, y, 100, 26);
        fim->setCalendarPopup(true);
        fim->setDisplayFormat("dd/MM/yyyy");
        for (QWidget* w : {static_cast<QWidget*>(i), static_cast<QWidget*>(a), static_cast<QWidget*>(fim)})
            w->show();
    } else if (d->Tipo == "Radio") {
        auto* grupo = new QButtonGroup(p.frame);
        auto* r1 = new QRadioButton(q(d->Texto1), p.frame);
        r1->setObjectName(nome(4));
        r1->setGeometry(168, y, 97, 26);
        auto* r2 = new QRadioButton(q(d->Texto2), p.frame);
        r2->setObjectName(nome(5));
        r2->setGeometry(260, y, 97, 26);
        grupo->addButton(r1);
        grupo->addButton(r2);
        r1->setChecked(true);
        if (!d->PadraoFiltro.empty() && d->PadraoFiltro == d->Filtro2)
            r2->setChecked(true);
        r1->show();
        r2->show();
    } else if (d->Tipo == "Tabela" || d->Tipo == "Combo") {
        auto* c = new QComboBox(p.frame);
        c->setObjectName(nome(6));
        c->setGeometry(155, y, 285, 26);
        c->installEventFilter(this);
        if (d->Tipo == "Tabela") {
            PreencherFiltroCombo(DmGerarRelatorio.get(), q(d->FuncaoOpcoes), c);
            c->setCurrentIndex(c->count() > 0 ? 0 : -1);
            if (!d->PadraoFiltro.empty())
                if (const int i = c->findText(q(d->PadraoFiltro)); i >= 0)
                    c->setCurrentIndex(i);
        } else {
            c->addItem(q(d->Texto1));
            c->addItem(q(d->Texto2));
            c->setCurrentIndex(d->PadraoFiltro == d->Filtro2 && !d->Filtro2.empty() ? 1 : 0);
        }
        c->show();
    }
}

bool TfrmGerarRelatorio::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(ev)->key();
        const bool setas = tecla == Qt::Key_Up || tecla == Qt::Key_Down;
        if (obj == cbxFiltroRelatorio)
            return !setas;
        if (obj == painelA_.campo1 || obj == painelA_.campo2 || obj == painelB_.campo1 || obj == painelB_.campo2)
            return true;
        if (qobject_cast<QComboBox*>(obj))
            return !setas;
    } else if (ev->type() == QEvent::KeyRelease) {
        if (auto* e = qobject_cast<QLineEdit*>(obj))
            SugestoesTecla(e, static_cast<QKeyEvent*>(ev)->key());
    } else if (ev->type() == QEvent::FocusIn) {
        if (auto* e = qobject_cast<QLineEdit*>(obj)) {
            NomeFuncaoFiltro = e->property("Funcao").toString();
            SenderTEditFiltro = e;
        }
    }
    return TfrmPadrao::eventFilter(obj, ev);
}

void TfrmGerarRelatorio::SugestoesTecla(QLineEdit* edt, int tecla) {
    if (!edt || tecla == Qt::Key_Return || tecla == Qt::Key_Enter)
        return;
    NomeFuncaoFiltro = edt->property("Funcao").toString();
    SenderTEditFiltro = edt;
    if (NomeFuncaoFiltro.isEmpty())
        return;
    if (tecla == Qt::Key_Up || tecla == Qt::Key_Down) {
        if (ListBox1->count() == 0)
            return;
        int i = ListBox1->currentRow();
        i = tecla == Qt::Key_Up ? std::max(0, i - 1) : std::min(ListBox1->count() - 1, i + 1);
        ListBox1->setCurrentRow(i);
        edt->setText(ListBox1->item(i)->text());
        return;
    }
    QPointer<QLineEdit> alvo(edt);
    DmGerarRelatorio->OpcaoFiltro(sGerarRelatorio(NomeFuncaoFiltro), sGerarRelatorio(edt->text()), true, nullptr, [this, alvo] {
        if (!alvo)
            return;
        ListBox1->clear();
        Dataset& t = DmGerarRelatorio->memOpcaoFiltro;
        for (t.first(); !t.eof(); t.next())
            if (auto f = t.findField("OPcao"))
                ListBox1->addItem(q(f->asString()));
        // Directly under the edit, as wide as it, six edits tall.
        const QPoint canto = alvo->mapTo(rtgGerarRelatorio, QPoint(0, alvo->height()));
        ListBox1->setGeometry(canto.x(), canto.y(), alvo->width(), alvo->height() * 6);
        ListBox1->raise();
        ListBox1->show();
    });
}

void TfrmGerarRelatorio::ListBox1Click(int linha) {
    if (linha < 0 || linha >= ListBox1->count() || !SenderTEditFiltro)
        return;
    SenderTEditFiltro->setText(ListBox1->item(linha)->text());
    SenderTEditFiltro->setFocus();
    ListBox1->hide();
}

ValorFiltro TfrmGerarRelatorio::LerValor(const Painel& p, int filtro) const {
    ValorFiltro v;
    if (auto* e = campo<QLineEdit>(p, filtro, 0)) {
        v.campo = ValorFiltro::Campo::Texto;
        v.texto = sGerarRelatorio(e->text());
    } else if (auto* r = campo<QRadioButton>(p, filtro, 4)) {
        v.campo = ValorFiltro::Campo::Radio;
        v.primeiro = r->isChecked();
    } else if (auto* c = campo<QComboBox>(p, filtro, 6)) {
        v.campo = ValorFiltro::Campo::Combo;
        v.texto = sGerarRelatorio(c->currentText());
    } else if (auto* i = campo<QDateEdit>(p, filtro, 1); i && campo<QDateEdit>(p, filtro, 3)) {
        v.campo = ValorFiltro::Campo::Datas;
        v.inicio = sGerarRelatorio(i->date().toString("yyyy-MM-dd"));
        v.fim = sGerarRelatorio(campo<QDateEdit>(p, filtro, 3)->date().toString("yyyy-MM-dd"));
    }
    return v;
}

TClassEmitirRelatorio TfrmGerarRelatorio::MontarPedido() const {
    TClassEmitirRelatorio pedido;
    const auto c = config();
    const DefinicaoRelatorio* d = Selecionado();
    pedido.BaseDadosCliente = c->RefCliente;
    pedido.ListaClassEmitirRelatorioTabela.create();
    pedido.Referencia_Ref = d ? d->Referencia : 0;
    pedido.Personalizado = d && d->Personalizado;
    pedido.Csv = btnCsv->isChecked();
    pedido.versao = std::to_string(c->ReferenciaLogin) + "_" + std::to_string(c->ReferenciaLocal);
    if (!d)
        return pedido;
    // The panels' definitions are the ones the fields were built from.
    const auto tabelas = TabelasDoFiltro(d->TabelasFiltro);
    for (std::size_t i = 0; i < tabelas.size(); ++i) {
        const Painel& p = i == 0 ? painelA_ : painelB_;
        if (!p.ativo)
            continue;
        auto& t = pedido.ListaClassEmitirRelatorioTabela.append();
        t.Tabela = tabelas[i].tabela;
        t.ListaClassEmitirRelatorioFiltroTabela.create();
        for (int filtro = 1; filtro <= 2; ++filtro) {
            const QComboBox* escolha = filtro == 1 ? p.campo1 : p.campo2;
            const DefinicaoFiltro* def = LocalizarDefinicao(p.definicoes, sGerarRelatorio(escolha->currentText()));
            if (!def)
                continue;
            if (auto cond = CondicaoFiltro(*def, tabelas[i], LerValor(p, filtro)))
                t.ListaClassEmitirRelatorioFiltroTabela.append() = *cond;
        }
    }
    return pedido;
}

bool TfrmGerarRelatorio::Emitindo() const { return emitindo_; }

void TfrmGerarRelatorio::lblbtnGerarRelatorioBaseClick() {
    if (emitindo_)
        return;
    const DefinicaoRelatorio* d = Selecionado();
    if (!d)
        return;
    emitindo_ = true;
    TLoading::Show(this, QStringLiteral("Gerando Relatório..."));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    rtgGerarRelatorio->setEnabled(false);
    TClassEmitirRelatorio pedido = MontarPedido();
    FVersao = pedido.versao;
    TDmProcesso processo;
    if (!processo.Buscar("novoProcesso=S")) {
        FimEspera();
        alertaGerarRelatorio(kErroEmissaoGerarRelatorio);
        return;
    }
    Dataset& p = processo.memTable(1);
    std::string conteudo;
    std::int32_t ref = 0;
    if (p.isActive() && !p.isEmpty()) {
        p.first();
        if (auto f = p.findField("Conteudo"); f && !f->isNull())
            conteudo = f->asString();
        if (auto f = p.findField("referencia"); f && !f->isNull())
            ref = f->asInteger();
    }
    if (text::asciiUpper(conteudo).find("ERRO") != std::string::npos || ref < 1) {
        FimEspera();
        alertaGerarRelatorio(kErroEmissaoGerarRelatorio);
        return;
    }
    RefProcessoRelatorio = ref;
    pedido.Processo_Ref = ref;
    if (!DmGerarRelatorio->EmitirRelatorio(pedido)) {
        FimEspera();
        alertaGerarRelatorio(kErroEmissaoGerarRelatorio);
        return;
    }
    espera_->Iniciar(ref);
}

void TfrmGerarRelatorio::FimEspera() {
    TLoading::Hide();
    espera_->Cancelar();
    rtgGerarRelatorio->setEnabled(true);
    rtgGerarRelatorio->hide();
    ListBox1->hide();
    lytEsquerda->setEnabled(true);
    lytCentro->setEnabled(true);
    emitindo_ = false;
}

void TfrmGerarRelatorio::EsperaTerminou(EsperaProcesso::Situacao st) {
    const DefinicaoRelatorio* d = Selecionado();
    const bool csv = btnCsv->isChecked();
    const std::int32_t ref = d ? d->Referencia : 0;
    const bool personalizado = d && d->Personalizado;
    FimEspera();
    switch (st) {
    case EsperaProcesso::Situacao::Concluida: {
        const std::string arquivo =
            DmGerarRelatorio->ResgatarRelatorio(IdArquivoRelatorio(ref, csv, personalizado), FVersao);
        if (arquivo.empty() || !std::filesystem::exists(arquivo))
            alertaGerarRelatorio("Alerta#Erro Resgate arquivo relatório.");
        else if (csv)
            alertaGerarRelatorio("Alerta#Relatório gerado com sucesso. Arquivo disponível no diretório do app. (<S1>).", {arquivo});
        else if (AbrirArquivo)
            AbrirArquivo(arquivo);
        break;
    }
    case EsperaProcesso::Situacao::TempoEsgotado:
        alertaGerarRelatorio("Alerta#O relatório não ficou pronto a tempo. Tente emitir novamente em alguns minutos.");
        break;
    case EsperaProcesso::Situacao::Cancelada:
    case EsperaProcesso::Situacao::Parada:
    case EsperaProcesso::Situacao::Aguardando:
        break;
    default:
        alertaGerarRelatorio(kErroEmissaoGerarRelatorio);
        break;
    }
}

void TfrmGerarRelatorio::lblbtnCancelarRelatorioBaseClick() {
    if (emitindo_)
        return;
    lytEsquerda->setEnabled(true);
    lytCentro->setEnabled(true);
    ListBox1->hide();
    rtgGerarRelatorio->hide();
}

void RegistrarRelatorios(TfrmPrincipal& principal) {
    principal.RegistrarFormulario(QStringLiteral("TfrmGerarRelatorio"), [](QWidget* dono) -> QWidget* {
        return CriarFormulario<TfrmGerarRelatorio>(dono, ModoCriacao::Create);
    });
}

} // namespace qv
