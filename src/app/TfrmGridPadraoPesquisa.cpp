// The search bar of the list-and-edit form: built from the back end's filter
// definitions, it gives only parameter values; names come from the server.
#include "app/TfrmGridPadrao.h"

#include "app/TListView.h"

#include "app/TfrmPosicaoCampos.h"

#include "data/base/TDmBase.h"
#include "data/modules/TDmEntidade.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QRegularExpressionValidator>

namespace qv {
namespace {

constexpr int kTopo[] = {26, 58};

QString textoGridPadraoPesquisa(Dataset& t, const char* campo) {
    auto f = t.findField(campo);
    return f ? QString::fromStdString(f->asString()) : QString();
}

QString sufixo(int barra) {
    return barra == 2 ? QStringLiteral("2") : QString();
}

} // namespace

void TfrmGridPadrao::montarPesquisa() {
    Label2 = new QLabel(QStringLiteral("Campo pesquisa"), pnlPesquisa);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(10, 4, 140, 20);
    lblPesquisa = new QLabel(pnlPesquisa);
    lblPesquisa->setObjectName(QStringLiteral("lblPesquisa"));
    lblPesquisa->setGeometry(155, 4, 400, 20);
    lblPesquisa->setStyleSheet(QStringLiteral("color: #FF0000;"));
    cbxCampoPesquisa = new QComboBox(pnlPesquisa);
    cbxCampoPesquisa->setObjectName(QStringLiteral("cbxCampoPesquisa"));
    cbxCampoPesquisa->setGeometry(10, kTopo[0], 140, 26);
    cbxCampoPesquisa2 = new QComboBox(pnlPesquisa);
    cbxCampoPesquisa2->setObjectName(QStringLiteral("cbxCampoPesquisa2"));
    cbxCampoPesquisa2->setGeometry(10, kTopo[1], 140, 26);
    btnBuscar = new QPushButton(pnlPesquisa);
    btnBuscar->setObjectName(QStringLiteral("btnBuscar"));
    btnBuscar->setFixedSize(kLarguraBotao, 25);
    btnBuscar->move(460, kTopo[0]);
    btnBuscar->setStyleSheet(QStringLiteral("QPushButton { background: #2980B9; border: none; "
                                            "border-radius: 5px; }"));
    lblBtnBuscar = new QLabel(QStringLiteral("Buscar"), btnBuscar);
    lblBtnBuscar->setObjectName(QStringLiteral("lblBtnBuscar"));
    lblBtnBuscar->setAlignment(Qt::AlignCenter);
    lblBtnBuscar->setGeometry(0, 0, kLarguraBotao, 25);
    lblBtnBuscar->setAttribute(Qt::WA_TransparentForMouseEvents);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // Clicking an option leaves the focus in the edit it serves.
    ListBox1->setFocusPolicy(Qt::NoFocus);
    ListBox1->hide();
    connect(ListBox1, &QListWidget::itemClicked, this, &TfrmGridPadrao::ListBox1ItemClick);
    AvisoBuscar(false);
    lytPagina = new QWidget(pnlPesquisa);
    lytPagina->setObjectName(QStringLiteral("lytPagina"));
    lytPagina->setGeometry(560, kTopo[0] - 2, 170, 30);
    auto* lp = new QHBoxLayout(lytPagina);
    lp->setContentsMargins(0, 0, 0, 0);
    imgBotaoEsquerda = new QPushButton(QStringLiteral("<"), lytPagina);
    imgBotaoEsquerda->setObjectName(QStringLiteral("imgBotaoEsquerda"));
    imgBotaoEsquerda->setFixedWidth(28);
    auto* lblPagina = new QLabel(QString::fromUtf8("Página"), lytPagina);
    lblPagina->setObjectName(QStringLiteral("lblPagina"));
    lblPaginaNumero = new QLabel(QStringLiteral("1"), lytPagina);
    lblPaginaNumero->setObjectName(QStringLiteral("lblPaginaNumero"));
    imgBotaoDireita = new QPushButton(QStringLiteral(">"), lytPagina);
    imgBotaoDireita->setObjectName(QStringLiteral("imgBotaoDireita"));
    imgBotaoDireita->setFixedWidth(28);
    for (QWidget* w : {static_cast<QWidget*>(imgBotaoEsquerda), static_cast<QWidget*>(lblPagina),
                       static_cast<QWidget*>(lblPaginaNumero), static_cast<QWidget*>(imgBotaoDireita)})
        lp->addWidget(w);
    lytPagina->hide();
    imgConfiguracao = new QPushButton(QString::fromUtf8("⚙"), pnlPesquisa);
    imgConfiguracao->setObjectName(QStringLiteral("imgConfiguracao"));
    imgConfiguracao->setToolTip(QString::fromUtf8("Configuração Apresentação"));
    imgConfiguracao->setGeometry(740, kTopo[0], 30, 26);
    connect(imgConfiguracao, &QPushButton::clicked, this, [this] { imgConfiguracaoClick(); });

    // The two field combos take no typing.
    cbxCampoPesquisa->installEventFilter(this);
    cbxCampoPesquisa2->installEventFilter(this);
    connect(cbxCampoPesquisa, &QComboBox::currentIndexChanged, this, [this](int) { cbxCampoPesquisaChange(1); });
    connect(cbxCampoPesquisa2, &QComboBox::currentIndexChanged, this, [this](int) { cbxCampoPesquisaChange(2); });
    connect(btnBuscar, &QPushButton::clicked, this, [this] {
        FiltroAtual.clear(); // the user's search replaces a lookup's fixed filter
        btnBuscarNovoClick(btnBuscar);
    });
    connect(imgBotaoEsquerda, &QPushButton::clicked, this, [this] { imgBotaoEsquerdaClick(); });
    connect(imgBotaoDireita, &QPushButton::clicked, this, [this] { imgBotaoDireitaClick(); });
}

void TfrmGridPadrao::CarregarCbxFiltros(const QString& tabela, bool buscar) {
    filtros_.clear();
    if (dm_ != nullptr) {
        const QString nome = dm_->IsTabelaLocal ? QStringLiteral("Local") : tabela;
        if (dm_->Buscar01(0, 0, true, true, {}, {}, "Filtro/tabela=" + nome.toStdString())) {
            Dataset& t = dm_->memFiltro;
            for (t.first(); t.isActive() && !t.eof(); t.next()) {
                DefFiltro d{textoGridPadraoPesquisa(t, "descricao"), textoGridPadraoPesquisa(t, "tipo"),    textoGridPadraoPesquisa(t, "filtroServidor"),
                            textoGridPadraoPesquisa(t, "texto1"),    textoGridPadraoPesquisa(t, "texto2"),  textoGridPadraoPesquisa(t, "filtro1"),
                            textoGridPadraoPesquisa(t, "filtro2"),   textoGridPadraoPesquisa(t, "funcaoOpcoes"), textoGridPadraoPesquisa(t, "padraoFiltro"),
                            textoGridPadraoPesquisa(t, "funcao")};
                d.numeroFiltro = textoGridPadraoPesquisa(t, "numeroFiltro").toInt();
                if (!d.descricao.isEmpty())
                    filtros_.push_back(d);
            }
        }
    }
    isPesquisa = !filtros_.empty();
    pnlPesquisa->setVisible(isPesquisa);
    for (int barra : {1, 2}) {
        QComboBox* cbx = barra == 1 ? cbxCampoPesquisa : cbxCampoPesquisa2;
        const QSignalBlocker bloqueio(cbx);
        cbx->clear();
        for (const DefFiltro& d : filtros_)
            if ((barra == 1) == (d.numeroFiltro <= 1))
                cbx->addItem(d.descricao);
        cbx->setVisible(cbx->count() > 0);
        if (cbx->count() > 0) {
            cbx->setCurrentIndex(0);
            cbxCampoPesquisaChange(barra);
        }
    }
    if (buscar)
        btnBuscarClick(nullptr);
    ControlarModoEdicao(false, false, nullptr);
}

const TfrmGridPadrao::DefFiltro* TfrmGridPadrao::definicao(int barra) const {
    const QComboBox* cbx = barra == 1 ? cbxCampoPesquisa : cbxCampoPesquisa2;
    if (cbx->count() == 0)
        return nullptr;
    const QString t = cbx->currentText();
    for (const DefFiltro& d : filtros_)
        if ((barra == 1) == (d.numeroFiltro <= 1) && d.descricao.startsWith(t, Qt::CaseInsensitive))
            return &d;
    return nullptr;
}

void TfrmGridPadrao::cbxCampoPesquisaChange(int barra) {
    ListBox1->hide();
    if (const DefFiltro* d = definicao(barra))
        MontarBarraPesquisa(*d, barra);
    AvisoBuscar(true);
}

void TfrmGridPadrao::MontarBarraPesquisa(const DefFiltro& d, int barra) {
    const QString s = sufixo(barra);
    (barra == 2 ? NomeFuncaoFiltro2 : NomeFuncaoFiltro).clear();
    (barra == 2 ? SenderTEditFiltro2 : SenderTEditFiltro) = nullptr;
    PosicionadoFuncaoFiltro = 0;
    ListBox1->hide();
    for (const char* nome : {"edtLocalizar", "edtDataI", "lblData", "edtDataF", "rdb1", "rdb2", "cbx"}) {
        if (QWidget* w = pnlPesquisa->findChild<QWidget*>(QLatin1String(nome) + s, Qt::FindDirectChildrenOnly))
            delete w;
    }
    const int topo = kTopo[barra - 1];
    if (d.tipo == QLatin1String("String") || d.tipo == QLatin1String("Integer") || d.tipo == QLatin1String("TabelaS")) {
        auto* e = new QLineEdit(pnlPesquisa);
        e->setObjectName(QStringLiteral("edtLocalizar") + s);
        e->setPlaceholderText(QStringLiteral("Localizar..."));
        e->setGeometry(155, topo, 285, 26);
        const QString desc = d.descricao.toUpper();
        if (d.tipo == QLatin1String("Integer"))
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
        else if (d.tipo == QLatin1String("String") && (desc == QLatin1String("CNPJ") || desc == QLatin1String("CPF")))
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9./-]*")), e));
        e->installEventFilter(this);
        if (!d.funcao.isEmpty()) {
            (barra == 2 ? NomeFuncaoFiltro2 : NomeFuncaoFiltro) = d.funcao;
            (barra == 2 ? SenderTEditFiltro2 : SenderTEditFiltro) = e;
        }
        e->show();
    } else if (d.tipo == QLatin1String("DateTime")) {
        auto* di = new QDateEdit(QDate::currentDate(), pnlPesquisa);
        di->setObjectName(QStringLiteral("edtDataI") + s);
        di->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        di->setGeometry(160, topo, 100, 26);
        auto* la = new QLabel(QStringLiteral("a"), pnlPesquisa);
        la->setObjectName(QStringLiteral("lblData") + s);
        la->setAlignment(Qt::AlignCenter);
        la->setGeometry(259, topo, 23, 26);
        auto* df = new QDateEdit(QDate::currentDate().addDays(30), pnlPesquisa);
        df->setObjectName(QStringLiteral("edtDataF") + s);
        df->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        df->setGeometry(282, topo, 100, 26);
        for (QWidget* w : {static_cast<QWidget*>(di), static_cast<QWidget*>(la), static_cast<QWidget*>(df)})
            w->show();
        for (QDateEdit* e : {di, df}) {
            e->installEventFilter(this);
            connect(e, &QDateEdit::dateChanged, this, [this] { AvisoBuscar(true); });
        }
    } else if (d.tipo == QLatin1String("Radio")) {
        auto* r1 = new QRadioButton(d.texto1, pnlPesquisa);
        r1->setObjectName(QStringLiteral("rdb1") + s);
        r1->setGeometry(168, topo, 97, 26);
        auto* r2 = new QRadioButton(d.texto2, pnlPesquisa);
        r2->setObjectName(QStringLiteral("rdb2") + s);
        r2->setGeometry(260, topo, 97, 26);
        r1->setChecked(d.padraoFiltro.isEmpty() || d.padraoFiltro == d.filtro1);
        r2->setChecked(!d.padraoFiltro.isEmpty() && d.padraoFiltro == d.filtro2);
        for (QRadioButton* r : {r1, r2}) {
            connect(r, &QRadioButton::clicked, this, [this] { AvisoBuscar(true); });
            r->show();
        }
    } else if (d.tipo == QLatin1String("Combo") || d.tipo == QLatin1String("Tabela")) {
        auto* c = new QComboBox(pnlPesquisa);
        c->setObjectName(QStringLiteral("cbx") + s);
        c->setGeometry(155, topo, 285, 26);
        c->installEventFilter(this);
        if (d.tipo == QLatin1String("Combo")) {
            c->addItems({d.texto1, d.texto2});
            // Without a default no choice is made: the bar sends nothing.
            c->setCurrentIndex(d.padraoFiltro.isEmpty()        ? -1
                               : d.padraoFiltro == d.filtro1 ? 0
                               : d.padraoFiltro == d.filtro2 ? 1
                                                             : -1);
        } else {
            // The options arrive later; the default is chosen when they do.
            c->setProperty("padraoFiltro", d.padraoFiltro);
            PreencherFiltroCombo(dm_, d.funcaoOpcoes, c);
        }
        connect(c, &QComboBox::currentIndexChanged, this, [this](int) { AvisoBuscar(true); });
        c->show();
    }
}

QString TfrmGridPadrao::valorBarra(const DefFiltro& d, int barra) const {
    const QString s = sufixo(barra);
    auto achar = [&](const char* nome) {
        return pnlPesquisa->findChild<QWidget*>(QLatin1String(nome) + s, Qt::FindDirectChildrenOnly);
    };
    // An empty search lists everything: the back end would match empty values only.
    if (auto* e = qobject_cast<QLineEdit*>(achar("edtLocalizar"))) {
        // A suggestion field typed in part searches with the first option offered.
        if (d.tipo == QLatin1String("TabelaS") && !e->text().contains(':') && ListBox1->count() > 0 &&
            (barra == 2 ? SenderTEditFiltro2 : SenderTEditFiltro) == e)
            e->setText(ListBox1->item(0)->text());
        return e->text().trimmed().isEmpty() ? QString() : d.filtroServidor + '=' + TratarStringFiltro(e->text());
    }
    if (auto* r = qobject_cast<QRadioButton*>(achar("rdb1")))
        return d.filtroServidor + '=' + (r->isChecked() ? d.filtro1 : d.filtro2);
    if (auto* c = qobject_cast<QComboBox*>(achar("cbx"))) {
        if (c->currentIndex() < 0)
            return {};
        // The chosen item's text; the back end knows what each caption means.
        return d.filtroServidor + '=' + TratarStringFiltro(c->currentText());
    }
    auto* di = qobject_cast<QDateEdit*>(achar("edtDataI"));
    auto* df = qobject_cast<QDateEdit*>(achar("edtDataF"));
    if (di && df) {
        const int sep = d.filtroServidor.indexOf(';');
        const QString ini = sep < 0 ? d.filtroServidor : d.filtroServidor.left(sep);
        const QString fim = sep < 0 ? QString() : d.filtroServidor.mid(sep + 1);
        return ini + '=' + di->date().toString(QStringLiteral("yyyy-MM-dd")) + '&' + fim + '=' +
               df->date().toString(QStringLiteral("yyyy-MM-dd"));
    }
    return {};
}

std::string TfrmGridPadrao::MontarFiltroBusca() {
    QString f1, f2, ordem;
    if (const DefFiltro* d = definicao(1)) {
        if (d->tipo.toUpper() != QLatin1String("TABELA"))
            ordem = CampoConsultaServidor(d->filtroServidor, d->tipo);
        f1 = valorBarra(*d, 1);
    }
    if (const DefFiltro* d = definicao(2)) {
        f2 = valorBarra(*d, 2);
        if (!f2.isEmpty()) {
            const QString o2 = CampoConsultaServidor(d->filtroServidor, d->tipo);
            ordem = ordem.isEmpty() ? o2 : o2 + QStringLiteral(" ,") + ordem;
        }
    }
    QString parte = f1;
    if (!ordem.isEmpty())
        parte += QStringLiteral("&order=") + ordem;
    if (!f2.isEmpty())
        parte += '&' + f2;
    return parte.toStdString() + (parte.isEmpty() ? "" : "&");
}

void TfrmGridPadrao::imgBotaoEsquerdaClick() {
    if (FPaginacaoNumeroPagina <= 1)
        return;
    --FPaginacaoNumeroPagina;
    btnBuscarClick(nullptr);
}

void TfrmGridPadrao::imgBotaoDireitaClick() {
    Dataset* t = TabelaPrincipal();
    if (!t || t->recordCount() != FPaginacaoNumeroRegistros)
        return;
    ++FPaginacaoNumeroPagina;
    btnBuscarClick(nullptr);
}

void TfrmGridPadrao::imgConfiguracaoClick() {
    const TcmdPadrao& c = *cmdPadrao();
    {
        TfrmPosicaoCampos editor(this);
        editor.iniciar(c.GetDefDBTabelaPrincipal(), NomeJanela());
    }
    definirGridPadrao(c.GetDefDBTabelaPrincipal(), lvwListagem, bdsPadrao, pnlGridCabecalho, c.GetOpcaoVisualizar(),
                      c.GetOpcaoEditar(), c.GetOpcaoExcluir(), c.GetLinkDireto());
    btnBuscarNovoClick(nullptr);
}

void TfrmGridPadrao::LimparFiltro() {
    if (auto* e = pnlPesquisa->findChild<QLineEdit*>(QStringLiteral("edtLocalizar"), Qt::FindDirectChildrenOnly))
        e->clear();
    else if (auto* r = pnlPesquisa->findChild<QRadioButton*>(QStringLiteral("rdb1"), Qt::FindDirectChildrenOnly)) {
        // The checked button of an exclusive pair cannot be unchecked directly.
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
    }
    else if (auto* c = pnlPesquisa->findChild<QComboBox*>(QStringLiteral("cbx"), Qt::FindDirectChildrenOnly);
             c && c->count() > 0)
        c->setCurrentIndex(0);
}

void TfrmGridPadrao::AvisoBuscar(bool pendente) {
    lblPesquisa->setText(pendente ? QStringLiteral("Clique em Buscar para fazer a pesquisa") : QString());
    Label2->setStyleSheet(pendente ? QStringLiteral("color: #FF0000;") : QStringLiteral("color: #000000;"));
    lblBtnBuscar->setStyleSheet(pendente ? QStringLiteral("color: #FF0000; font-weight: bold;")
                                         : QStringLiteral("color: #FFFFFF;"));
}

void TfrmGridPadrao::posicionarListBox1(QLineEdit* edt) {
    const QPoint canto = edt->mapTo(this, QPoint(0, edt->height()));
    ListBox1->setGeometry(canto.x(), canto.y(), edt->width(), edt->height() * 6);
    ListBox1->raise();
}

void TfrmGridPadrao::edtFiltroKeyUp(QLineEdit* Sender, int Key) {
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        btnBuscarNovoClick(nullptr);
        return;
    }
    const int k = PosicionadoFuncaoFiltro;
    const QString funcao = k == 2 ? NomeFuncaoFiltro2 : NomeFuncaoFiltro;
    QLineEdit* edt = k == 2 ? SenderTEditFiltro2 : SenderTEditFiltro;
    if (Sender && k > 0 && !funcao.isEmpty() && edt == Sender) {
        if (Key == Qt::Key_Up || Key == Qt::Key_Down) {
            const int atual = ListBox1->currentRow();
            if (Key == Qt::Key_Up && atual > 0)
                ListBox1->setCurrentRow(atual - 1);
            else if (Key == Qt::Key_Down && atual + 1 < ListBox1->count())
                ListBox1->setCurrentRow(atual + 1);
            if (QListWidgetItem* i = ListBox1->currentItem(); i && ListBox1->currentRow() >= 0)
                edt->setText(i->text());
        } else if (dm_ != nullptr) {
            QPointer<TfrmGridPadrao> vivo(this);
            dm_->OpcaoFiltro(funcao.toStdString(), Sender->text().toStdString(), true, {}, [vivo] {
                if (vivo)
                    vivo->BuscaOpcaoOK();
            });
        }
    }
    AvisoBuscar(true);
}

void TfrmGridPadrao::BuscaOpcaoOK() {
    ListBox1->clear();
    if (dm_ != nullptr) {
        Dataset& t = dm_->memOpcaoFiltro;
        for (t.first(); t.isActive() && !t.eof(); t.next())
            ListBox1->addItem(textoGridPadraoPesquisa(t, "Opcao"));
    }
    ListBox1->setCurrentRow(-1);
    if (QLineEdit* edt = PosicionadoFuncaoFiltro == 2 ? SenderTEditFiltro2 : SenderTEditFiltro)
        posicionarListBox1(edt);
    ListBox1->show();
}

void TfrmGridPadrao::ListBox1ItemClick(QListWidgetItem* Item) {
    QLineEdit* edt = PosicionadoFuncaoFiltro == 2 ? SenderTEditFiltro2 : SenderTEditFiltro;
    const QString funcao = PosicionadoFuncaoFiltro == 2 ? NomeFuncaoFiltro2 : NomeFuncaoFiltro;
    if (Item && edt && !funcao.isEmpty()) {
        edt->setText(Item->text());
        edt->setFocus();
    }
    ListBox1->hide();
}

bool TfrmGridPadrao::eventFilter(QObject* alvo, QEvent* e) {
    if (alvo == cbxCampoPesquisa || alvo == cbxCampoPesquisa2) {
        if (e->type() == QEvent::KeyPress)
            return true; // the field combos take no typing
        return TfrmPadrao::eventFilter(alvo, e);
    }
    auto* widget = qobject_cast<QWidget*>(alvo);
    if (!widget || widget->parentWidget() != pnlPesquisa)
        return TfrmPadrao::eventFilter(alvo, e);
    if (auto* c = qobject_cast<QComboBox*>(alvo); c && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        AvisoBuscar(true);
        return k != Qt::Key_Up && k != Qt::Key_Down; // the generated combos take no typing
    }
    if (auto* edt = qobject_cast<QLineEdit*>(alvo)) {
        const bool serve = edt == SenderTEditFiltro || edt == SenderTEditFiltro2;
        if (e->type() == QEvent::FocusIn && serve) {
            PosicionadoFuncaoFiltro = edt == SenderTEditFiltro2 ? 2 : 1;
            posicionarListBox1(edt);
        } else if (e->type() == QEvent::FocusOut && serve) {
            ListBox1->hide();
        } else if (e->type() == QEvent::KeyRelease) {
            edtFiltroKeyUp(edt, static_cast<QKeyEvent*>(e)->key());
        }
    } else if (qobject_cast<QDateEdit*>(alvo) && e->type() == QEvent::KeyRelease) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter)
            btnBuscarNovoClick(nullptr);
        else
            AvisoBuscar(true);
    }
    return TfrmPadrao::eventFilter(alvo, e);
}

void TfrmGridPadrao::btnInicioGridClick() {
    Dataset* t = TabelaPrincipal();
    if (!t)
        return;
    t->first();
    if (cmdPadrao()->GetLinkDireto() && lvwListagem->model()->rowCount() > 0)
        lvwListagem->setItemIndex(0);
    PosicionaTabelaPrincipal();
    ItemListagemSelecionado(lvwListagem, lvwListagem->Selected(), lvwListagem->objectName());
}

void TfrmGridPadrao::btnFimGridClick() {
    Dataset* t = TabelaPrincipal();
    if (!t)
        return;
    if (cmdPadrao()->GetLinkDireto() && lvwListagem->model()->rowCount() > 0)
        lvwListagem->setItemIndex(lvwListagem->model()->rowCount() - 1);
    t->last();
    PosicionaTabelaPrincipal();
    ItemListagemSelecionado(lvwListagem, lvwListagem->Selected(), lvwListagem->objectName());
}

} // namespace qv
