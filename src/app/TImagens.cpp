#include "app/TImagens.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>

#include <array>
#include <utility>

namespace qv {
namespace {

constexpr const char* kTema = "Tango";

// imgListMenuPrincipal: the side menu's entries by their image index.
constexpr std::pair<int, const char*> kMenuPrincipal[] = {
    {0, "applications-office"},      // Minha Empresa
    {2, "x-office-spreadsheet"},     // Registros
    {3, "x-office-address-book"},    // Empresas
    {4, "preferences-system"},       // Configurações
    {5, "go-home"},                  // Início
    {7, "package-x-generic"},        // Produtos
    {8, "folder"},                   // Departamentos
    {9, "edit-paste"},               // Cadastros
    {12, "system-users"},            // Usuários
    {13, "network-server"},          // Bancos
    {15, "contact-new"},             // Vendedor
    {18, "system-log-out"},          // Sair
    {19, "document-print-preview"},  // Relatórios
    {20, "x-office-document"},       // Nota Fiscal
    {21, "network-transmit"},        // Transportadora
    {22, "help-browser"},            // Suporte
    {23, "accessories-calculator"},  // Venda NFCe
    {24, "media-flash"},             // Fechamento Cartão
    {25, "accessories-text-editor"}, // Controle de Cheques
    {26, "accessories-calculator"},  // Controle de Caixa
    {28, "document-properties"},     // Orçamentos
    {29, "list-add"},                // Incluir Produtos Comanda
    {30, "utilities-system-monitor"} // Gestor de Venda
};

// ImageList1 and the lists that copy it (the users screen's ImgList).
constexpr std::pair<int, const char*> kImageList1[] = {
    {0, "edit-find"},   // GridVer
    {1, "document-properties"}, // GridEditar
    {2, "edit-delete"}, // GridExcluir
    {3, "go-up"},       // arrow-up
    {4, "go-down"},     // arrow-down
    {5, "go-top"},      // first record
    {6, "go-bottom"},   // last record
};

template <std::size_t N>
QString nomeEm(const std::pair<int, const char*> (&tabela)[N], int indice) {
    for (const auto& [i, nome] : tabela)
        if (i == indice)
            return QString::fromLatin1(nome);
    return {};
}

QIcon doTema(const QString& nome, const QString& legenda) {
    TImagens::PrepararTema();
    if (!nome.isEmpty() && QIcon::hasThemeIcon(nome))
        return QIcon::fromTheme(nome);
    return TImagens::Alternativa(legenda);
}

} // namespace

bool TImagens::PrepararTema() {
    static const bool pronto = [] {
        QStringList caminhos = QIcon::themeSearchPaths();
        for (const QString& p : {QStringLiteral("/usr/share/icons"), QStringLiteral("/usr/local/share/icons")})
            if (!caminhos.contains(p))
                caminhos << p;
        QIcon::setThemeSearchPaths(caminhos);
        for (const QString& p : caminhos)
            if (QFileInfo::exists(QDir(p).filePath(QString::fromLatin1(kTema) + "/index.theme"))) {
                QIcon::setThemeName(QString::fromLatin1(kTema));
                return true;
            }
        return false;
    }();
    return pronto;
}

QString TImagens::NomeMenuPrincipal(int indice) { return nomeEm(kMenuPrincipal, indice); }
QString TImagens::NomeImageList1(int indice) { return nomeEm(kImageList1, indice); }

QIcon TImagens::MenuPrincipal(int indice, const QString& legenda) {
    return doTema(NomeMenuPrincipal(indice), legenda);
}

QIcon TImagens::ImageList1(int indice, const QString& legenda) { return doTema(NomeImageList1(indice), legenda); }

QIcon TImagens::Alternativa(const QString& legenda) {
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor("#1abc9c"));
    g.setPen(Qt::NoPen);
    g.drawEllipse(p.rect().adjusted(1, 1, -1, -1));
    g.setPen(Qt::white);
    QFont f = g.font();
    f.setBold(true);
    f.setPixelSize(13);
    g.setFont(f);
    g.drawText(p.rect(), Qt::AlignCenter, legenda.left(2).toUpper());
    g.end();
    return QIcon(p);
}

} // namespace qv
