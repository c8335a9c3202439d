#include "operations/screens/TFrmFechamentoCartao.h"

#include "data/common/Config.h"
#include "data/common/ExibirMensagem.h"
#include "data/modules/DmFinanceiros.h"
#include "operations/screens/CamposTela.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "registrations/TfrmGrupoFechamento.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qv {
namespace {

constexpr const char* kUnidadeTela = "uFrmFechamentoCartao";

int exibir(std::string_view m) { return TExibirMensagem::Exibir(kUnidadeTela, m); }

QString dinheiroFechamentoCartao(Currency v) { return QString::fromStdString(v.toDisplayString(2)); }

QString dataCampo(Dataset& t, const char* campo) {
    auto f = t.findField(campo);
    if (!f || f->isNull())
        return {};
    return QString::fromStdString(f->asDateTime().toBrazilianDate());
}

QDate hoje() {
    const DateParts p = currentClock().now().parts();
    return QDate(p.year, p.month, p.day);
}

} // namespace

TFrmFechamentoCartao::TFrmFechamentoCartao(QWidget* owner, ModoCriacao modo)
    : TfrmPadrao(owner, modo), dm_(std::make_unique<TDmFechamentoCartao>()) {
    setWindowTitle(QString::fromUtf8("Fechamento de Cartão"));
    QWidget* corpo = lytPrincipal;
    auto* raiz = layoutPrincipal();
    auto* topo = new QWidget(corpo);
    auto* g = new QGridLayout(topo);
    g->setHorizontalSpacing(10);
    edtGrupoFechamento_Ref = CampoTexto(g, 0, 0, "edtGrupoFechamento_Ref", QStringLiteral("Grupo Fechamento"), false, 110);
    edtGrupoFechamento_Ref->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9+]{0,9}")), edtGrupoFechamento_Ref));
    btnEditGrupoFechamento_Ref =
        BotaoPesquisa(topo, "btnEditGrupoFechamento_Ref", QStringLiteral("Pesquisar Grupo Fechamento"));
    g->addWidget(btnEditGrupoFechamento_Ref, 0, 2);
    edtDescricao_GrupoFechamento = new QLineEdit(topo);
    edtDescricao_GrupoFechamento->setObjectName(QStringLiteral("edtDescricao_GrupoFechamento"));
    edtDescricao_GrupoFechamento->setReadOnly(true);
    g->addWidget(edtDescricao_GrupoFechamento, 0, 3, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Campo Filtro"), topo), 1, 0);
    cbxTipoFiltro = new QComboBox(topo);
    cbxTipoFiltro->setObjectName(QStringLiteral("cbxTipoFiltro"));
    cbxTipoFiltro->addItems({QStringLiteral("Nenhum"), QString::fromUtf8("Emissão"), QStringLiteral("Vencimento")});
    cbxTipoFiltro->setEditable(false); // picked, never typed
    g->addWidget(cbxTipoFiltro, 1, 1);
    edtDataInicio = new QDateEdit(topo);
    edtDataInicio->setObjectName(QStringLiteral("edtDataInicio"));
    lblA = new QLabel(QStringLiteral("a"), topo);
    edtDataFim = new QDateEdit(topo);
    edtDataFim->setObjectName(QStringLiteral("edtDataFim"));
    for (QDateEdit* d : {edtDataInicio, edtDataFim}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    g->addWidget(edtDataInicio, 1, 3);
    g->addWidget(lblA, 1, 4);
    g->addWidget(edtDataFim, 1, 5);
    btnBuscarRegistros = BotaoAcao(topo, "btnBuscarRegistros", QStringLiteral("Buscar Registros"), "#2980B9");
    g->addWidget(btnBuscarRegistros, 1, 6);
    g->setColumnStretch(3, 1);
    raiz->addWidget(topo);

    grdRegistrosCartao = new QTableWidget(0, 8, corpo);
    grdRegistrosCartao->setObjectName(QStringLiteral("grdRegistrosCartao"));
    grdRegistrosCartao->setHorizontalHeaderLabels({QString::fromUtf8("Referência"), QString::fromUtf8("Emissão"),
                                                   QStringLiteral("Vencimento"), QStringLiteral("Documento"),
                                                   QString::fromUtf8("Nº Parcela"), QStringLiteral("Valor"),
                                                   QString::fromUtf8("Taxa Cartão"), QStringLiteral("Executar")});
    const int larguras[] = {80, 150, 100, 150, 65, 100, 80, 60};
    for (int i = 0; i < 8; ++i)
        grdRegistrosCartao->setColumnWidth(i, larguras[i]);
    grdRegistrosCartao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRegistrosCartao->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRegistrosCartao->verticalHeader()->hide();
    // A selected row would turn every heading bold, and "Nº Parcela" and
    // "Taxa Cartão" no longer fit their columns.
    grdRegistrosCartao->horizontalHeader()->setHighlightSections(false);
    raiz->addWidget(grdRegistrosCartao, 1);

    auto* rodape = new QHBoxLayout;
    auto total = [&](const QString& rotulo, const char* nome) {
        rodape->addWidget(new QLabel(rotulo, corpo));
        QLabel* l = RotuloTotal(corpo, nome);
        rodape->addWidget(l);
        rodape->addSpacing(16);
        return l;
    };
    lblValorTotal = total(QStringLiteral("Valor Total a Executar"), "lblValorTotal");
    lblTaxaTotal = total(QStringLiteral("Valor Total da Taxa"), "lblTaxaTotal");
    lblTotalReceber = total(QStringLiteral("Valor Total a Receber"), "lblTotalReceber");
    rodape->addStretch(1);
    btnDesmarcar = BotaoAcao(corpo, "btnDesmarcar", QStringLiteral("Desmarcar Todos"), "#7F8C8D");
    btnExecutarRegistros = BotaoAcao(corpo, "btnExecutarRegistros", QStringLiteral("Executar Selecionados"), "#16A085");
    rodape->addWidget(btnDesmarcar);
    rodape->addWidget(btnExecutarRegistros);
    raiz->addLayout(rodape);

    auto filtro = [this] {
        const bool datas = cbxTipoFiltro->currentIndex() > 0;
        edtDataInicio->setVisible(datas);
        lblA->setVisible(datas);
        edtDataFim->setVisible(datas);
    };
    connect(cbxTipoFiltro, &QComboBox::currentIndexChanged, this, filtro);
    filtro();
    connect(btnEditGrupoFechamento_Ref, &QPushButton::clicked, this, [this] {
        VerificarComunicacao();
        PesquisarGrupoFechamento(true);
        cbxTipoFiltro->setFocus();
    });
    cmdPadrao()->Atribuir(edtGrupoFechamento_Ref, TcmdPadrao::Evento::Exit,
                          [this](QWidget*) { edtGrupoFechamento_RefExit(); });
    connect(btnBuscarRegistros, &QPushButton::clicked, this, [this] { btnBuscarRegistrosClick(); });
    connect(btnDesmarcar, &QPushButton::clicked, this, [this] { btnDesmarcarClick(); });
    connect(btnExecutarRegistros, &QPushButton::clicked, this, [this] { btnExecutarRegistrosClick(); });
    connect(grdRegistrosCartao, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) { GridDblClick(linha); });
}

TFrmFechamentoCartao::~TFrmFechamentoCartao() = default;

void TFrmFechamentoCartao::FormCreate() {
    TfrmPadrao::FormCreate();
    ExibirTitulo(QString::fromUtf8("Fechamento de Cartão"));
    Buscar("id=0");
    edtDataInicio->setDate(hoje());
    edtDataFim->setDate(hoje());
}

bool TFrmFechamentoCartao::PesquisarGrupoFechamento(bool Mostrar) {
    if (!grupos_)
        grupos_ = CriarFormulario<TfrmGrupoFechamento>(this, ModoCriacao::CreateSemLinkDireto);
    const bool achou = grupos_->CarregarGridPadrao(!Mostrar, Mostrar, QStringLiteral("referencia"),
                                                  QStringLiteral("referencia"),
                                                  edtGrupoFechamento_Ref->text().trimmed(),
                                                  QStringLiteral("Grupo Fechamento"), true);
    Dataset* g = grupos_->TabelaPrincipal();
    if (achou && g != nullptr && !g->isEmpty()) {
        edtGrupoFechamento_Ref->setText(QString::fromStdString(g->fieldByName("referencia").asString()));
        edtDescricao_GrupoFechamento->setText(QString::fromStdString(g->fieldByName("descricao").asString()));
    } else if (!Mostrar) {
        edtGrupoFechamento_Ref->clear();
        edtDescricao_GrupoFechamento->clear();
    }
    // Marks belong to the group they were made for.
    Buscar("id=0");
    return achou;
}

void TFrmFechamentoCartao::edtGrupoFechamento_RefExit() {
    // Disabling the screen during a search or a settlement moves the focus out
    // of the group; that is no new choice of group.
    if (ocupado_)
        return;
    if (edtGrupoFechamento_Ref->text().trimmed().isEmpty()) {
        edtGrupoFechamento_Ref->clear();
        edtDescricao_GrupoFechamento->clear();
    } else {
        PesquisarGrupoFechamento(false);
    }
    if (btnBuscarRegistros->underMouse())
        btnBuscarRegistrosClick();
}

void TFrmFechamentoCartao::Buscar(const std::string& filtro) {
    linhas_.clear();
    grdRegistrosCartao->setRowCount(0);
    if (!dm_->Buscar(filtro)) {
        CalcularTotaisCartao();
        return;
    }
    Dataset& t = dm_->memTable(1);
    for (t.first(); t.isActive() && !t.eof(); t.next()) {
        LinhaCartao l;
        l.Referencia = t.fieldByName("Referencia").asInteger();
        l.Valor = t.fieldByName("Valor").asCurrency();
        l.TaxaCartao = t.fieldByName("TaxaCartao").asCurrency();
        l.Marcado = t.fieldByName("Marcado").asBoolean();
        if (l.Referencia <= 0)
            continue;
        const int r = grdRegistrosCartao->rowCount();
        grdRegistrosCartao->insertRow(r);
        const QString celulas[] = {QString::number(l.Referencia), dataCampo(t, "Data"), dataCampo(t, "Vencimento"),
                                   QString::fromStdString(t.fieldByName("Documento").asString()),
                                   QString::fromStdString(t.fieldByName("NumeroParcela").asString()),
                                   dinheiroFechamentoCartao(l.Valor), dinheiroFechamentoCartao(l.TaxaCartao), QString()};
        for (int c = 0; c < 8; ++c) {
            auto* item = new QTableWidgetItem(celulas[c]);
            if (c == 0 || c >= 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdRegistrosCartao->setItem(r, c, item);
        }
        linhas_.push_back(l);
        mostrarLinha(r);
    }
    CalcularTotaisCartao();
}

void TFrmFechamentoCartao::mostrarLinha(int linha) {
    if (auto* item = grdRegistrosCartao->item(linha, 7)) {
        const bool m = linhas_[static_cast<std::size_t>(linha)].Marcado;
        item->setText(m ? QStringLiteral("Sim") : QString::fromUtf8("Não"));
        item->setCheckState(m ? Qt::Checked : Qt::Unchecked);
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    }
}

void TFrmFechamentoCartao::CalcularTotaisCartao() {
    btnDesmarcar->setEnabled(false);
    btnExecutarRegistros->setEnabled(false);
    totais_ = SomarMarcados(linhas_);
    lblValorTotal->setText(dinheiroFechamentoCartao(totais_.Valor));
    lblTaxaTotal->setText(dinheiroFechamentoCartao(totais_.Taxa));
    lblTotalReceber->setText(dinheiroFechamentoCartao(totais_.Receber));
    btnDesmarcar->setEnabled(!linhas_.empty());
    btnExecutarRegistros->setEnabled(totais_.Valor > Currency());
    if (!linhas_.empty())
        btnDesmarcar->setText(totais_.Valor > Currency() ? QStringLiteral("Desmarcar Todos")
                                                         : QStringLiteral("Marcar Todos"));
}

void TFrmFechamentoCartao::btnBuscarRegistrosClick() {
    if (ocupado_)
        return;
    const Ocupado ocupado(ocupado_);
    const std::string grupo = text::trim(edtGrupoFechamento_Ref->text().toStdString());
    if (grupo.empty()) {
        exibir("Alerta#Nenhum Grupo de Fechamento foi informado! Operação abortada.");
        return;
    }
    VerificarComunicacao();
    std::string filtro = "id=" + grupo;
    const std::string i = edtDataInicio->date().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    const std::string f = edtDataFim->date().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    if (cbxTipoFiltro->currentIndex() == 1)
        filtro += "&emissaoi=" + i + "&emissaof=" + f;
    else if (cbxTipoFiltro->currentIndex() == 2)
        filtro += "&vencimentoi=" + i + "&vencimentof=" + f;
    filtro = text::asciiLower(text::replaceAll(filtro, "/", "!@"));
    Buscar(filtro);
    if (totais_.Valor <= Currency())
        exibir("Alerta#Nenhum registro foi encontrado.");
}

void TFrmFechamentoCartao::GridDblClick(int linha) {
    if (linha < 0 || linha >= static_cast<int>(linhas_.size()))
        return;
    auto& l = linhas_[static_cast<std::size_t>(linha)];
    l.Marcado = !l.Marcado;
    mostrarLinha(linha);
    CalcularTotaisCartao();
}

void TFrmFechamentoCartao::btnDesmarcarClick() {
    if (ocupado_)
        return;
    const bool marcar = !btnDesmarcar->text().startsWith(QLatin1Char('D'));
    for (std::size_t i = 0; i < linhas_.size(); ++i) {
        linhas_[i].Marcado = marcar;
        mostrarLinha(static_cast<int>(i));
    }
    CalcularTotaisCartao();
    btnDesmarcar->setText(marcar ? QStringLiteral("Desmarcar Todos") : QStringLiteral("Marcar Todos"));
}

void TFrmFechamentoCartao::habilitar(bool sim) {
    for (QWidget* w : std::initializer_list<QWidget*>{btnBuscarRegistros, cbxTipoFiltro, grdRegistrosCartao,
                                                      edtGrupoFechamento_Ref, edtDescricao_GrupoFechamento,
                                                      btnEditGrupoFechamento_Ref, edtDataInicio, edtDataFim})
        w->setEnabled(sim);
    if (!sim) {
        btnDesmarcar->setEnabled(false);
        btnExecutarRegistros->setEnabled(false);
    }
}

void TFrmFechamentoCartao::btnExecutarRegistrosClick() {
    if (ocupado_)
        return;
    if (exibir("Confirma#Confirma a execução dos registros selecionados?") != 6)
        return;
    std::vector<std::int64_t> marcados;
    for (const auto& l : linhas_)
        if (l.Marcado)
            marcados.push_back(l.Referencia);
    ocupado_ = true;
    habilitar(false);
    const auto c = config();
    int falhas = 0;
    for (const std::int64_t ref : marcados) {
        try {
            if (!dm_->FechamentoCartaoExecutar(std::to_string(ref) + "/" + c->RefUsuario + "/" +
                                               std::to_string(c->RefCliente)))
                ++falhas;
        } catch (const std::exception&) {
            ++falhas;
        }
    }
    // Success is said only of what the back end settled.
    if (falhas == 0)
        exibir("Alerta#Registros executados com sucesso");
    else
        TExibirMensagem::Exibir(kUnidadeTela, "Alerta#<S1> registro(s) não foram executados. Busque os registros e "
                                              "execute-os novamente.",
                                {std::to_string(falhas)});
    habilitar(true);
    ocupado_ = false;
    btnBuscarRegistrosClick();
}

} // namespace qv
