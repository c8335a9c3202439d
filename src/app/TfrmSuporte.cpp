#include "app/TfrmSuporte.h"

#include "app/PartidaPrograma.h"
#include "app/ServicosTela.h"
#include "data/common/FuncoesApoio.h"
#include "data/modules/TDmConfiguracao.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"

#include <QLabel>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace qv {
namespace {

constexpr const char* kGrupoSuporte = "SUPORTE";

// The addresses and texts of the support staff, kept in the settings file
// so a reseller can put its own.
std::string ajuste(const char* chave, const char* padrao) {
    try {
        const std::string v = text::trim(TFuncoesApoio::ResgatarConfiguracao(kGrupoSuporte, chave));
        return v.empty() ? padrao : v;
    } catch (const std::exception&) {
        return padrao;
    }
}

QString html(const std::string& s) { return QString::fromStdString(s).toHtmlEscaped(); }

QLabel* link(const QString& texto, const std::string& endereco) {
    auto* l = new QLabel(QStringLiteral("<a href=\"%1\" style=\"color:#1a6fb3\">%2</a>").arg(html(endereco), texto));
    l->setTextFormat(Qt::RichText);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    l->setOpenExternalLinks(false);
    l->setStyleSheet("font-size:15px;font-weight:bold;");
    return l;
}

} // namespace

TfrmSuporte::TfrmSuporte(std::string edicao, QWidget* parent)
    : QWidget(parent, Qt::Dialog), edicao_(std::move(edicao)), DmConfiguracao(std::make_unique<TDmConfiguracao>()) {
    setObjectName("TfrmSuporte");
    setWindowTitle(QStringLiteral("Atendimento Suporte Técnico"));
    resize(760, 560);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(20, 16, 20, 16);
    auto* intro = new QLabel(QStringLiteral("Para atendimento da equipe de suporte técnico do sistema, entre em contato "
                                            "conosco através de um de nossos canais de atendimento a seguir:"));
    intro->setWordWrap(true);
    intro->setStyleSheet("font-size:14px;");
    l->addWidget(intro);
    lblVideos = link(QStringLiteral("CLIQUE AQUI"), ajuste("VIDEOS", "https://www.quorvel.com.br/treinamento"));
    lblVideos->setObjectName("lblVideos");
    lblAcessoRemoto = link(QStringLiteral("Click Aqui para Acesso Remoto"),
                           ajuste("ACESSO REMOTO", "https://rustdesk.com/pt/"));
    lblAcessoRemoto->setObjectName("lblAcessoRemoto");
    auto* videos = new QHBoxLayout;
    auto* v = new QLabel(QStringLiteral("Vídeos de treinamento:"));
    v->setStyleSheet("font-size:14px;");
    videos->addWidget(v);
    videos->addWidget(lblVideos);
    videos->addStretch();
    l->addLayout(videos);
    l->addWidget(lblAcessoRemoto);
    lblContato = new QLabel(QString::fromStdString(
        ajuste("CONTATO", "E-mail: suporte@quorvel.com.br    Telefone: (11) 3000-0000")));
    lblContato->setObjectName("lblContato");
    lblHorario = new QLabel(QString::fromStdString(
        ajuste("HORARIO", "Atendimento de segunda a sexta-feira, das 8h às 18h")));
    lblHorario->setObjectName("lblHorario");
    l->addWidget(lblContato);
    l->addWidget(lblHorario);
    for (QLabel* x : {lblAcessoRemoto, lblVideos})
        connect(x, &QLabel::linkActivated, this, [this](const QString& u) { abrir(u.toStdString()); });

    auto* titulo = new QLabel(QStringLiteral("Vídeos de Treinamento e Suporte"));
    titulo->setStyleSheet("font-size:18px;font-weight:bold;color:#2c3e50;margin-top:10px;");
    l->addWidget(titulo);
    lvwMaterialSuporte = new QListWidget;
    lvwMaterialSuporte->setObjectName("lvwMaterialSuporte");
    lvwMaterialSuporte->setWordWrap(true);
    lvwMaterialSuporte->setSpacing(2);
    l->addWidget(lvwMaterialSuporte, 1);
    connect(lvwMaterialSuporte, &QListWidget::itemClicked, this, &TfrmSuporte::lvwMaterialSuporteItemClick);
    // A way out that does not depend on the window's title bar.
    btnFechar = new QPushButton(QStringLiteral("Fechar"));
    btnFechar->setObjectName("btnFechar");
    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(btnFechar);
    l->addLayout(rodape);
    connect(btnFechar, &QPushButton::clicked, this, &QWidget::close);
    Carregar();
}

TfrmSuporte::~TfrmSuporte() = default;

void TfrmSuporte::Carregar() {
    lvwMaterialSuporte->setUpdatesEnabled(false);
    lvwMaterialSuporte->clear();
    if (DmConfiguracao->BuscarMaterialSuporte("produto=" + edicao_ + "&")) {
        Dataset& t = DmConfiguracao->memTable(3);
        for (t.first(); t.isActive() && !t.eof(); t.next()) {
            const auto campo = [&t](const char* n) {
                auto f = t.findField(n);
                return f ? QString::fromStdString(f->asString()) : QString();
            };
            auto* item = new QListWidgetItem(lvwMaterialSuporte);
            item->setData(Qt::UserRole, campo("Referencia"));
            auto* w = new QWidget;
            auto* wl = new QVBoxLayout(w);
            wl->setContentsMargins(8, 6, 8, 6);
            wl->setSpacing(2);
            auto* grupo = new QLabel(campo("Grupo"));
            grupo->setObjectName("Grupo");
            grupo->setStyleSheet("font-size:20px;color:#8b0000;");
            auto* tit = new QLabel(campo("Titulo"));
            tit->setObjectName("Titulo");
            tit->setStyleSheet("font-size:15px;font-weight:bold;");
            auto* desc = new QLabel(campo("Descricao"));
            desc->setObjectName("Descricao");
            desc->setWordWrap(true);
            for (QLabel* x : {grupo, tit, desc})
                wl->addWidget(x);
            item->setSizeHint(w->sizeHint());
            lvwMaterialSuporte->setItemWidget(item, w);
        }
    }
    lvwMaterialSuporte->setUpdatesEnabled(true);
}

bool TfrmSuporte::LinkPermitido(const std::string& link) {
    const std::string l = text::asciiLower(text::trim(link));
    return (text::startsWith(l, "https://") && l.size() > 8) || (text::startsWith(l, "http://") && l.size() > 7);
}

void TfrmSuporte::abrir(const std::string& link) {
    if (LinkPermitido(link))
        TFuncoesApoio::Open(text::trim(link));
}

void TfrmSuporte::lvwMaterialSuporteItemClick(QListWidgetItem* item) {
    if (item == nullptr)
        return;
    const std::string tag = item->data(Qt::UserRole).toString().toStdString();
    Dataset& t = DmConfiguracao->memTable(3);
    if (!t.isActive())
        return;
    for (t.first(); !t.eof(); t.next()) {
        auto r = t.findField("Referencia");
        auto k = t.findField("Link");
        if (r && k && r->asString() == tag)
            abrir(k->asString());
    }
}

void TfrmSuporte::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TfrmSuporte::Mostrar() {
    Centralizar(this);
    servicosTela().ExecutarModal(this);
}

} // namespace qv
