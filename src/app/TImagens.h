#pragma once

#include <QIcon>
#include <QString>

namespace qv {

// The pictures of the screens, by the indexes the screens use. Each index is
// one name of the freedesktop icon naming, loaded from the icon theme the
// program ships with (Tango, public domain); a name the theme lacks draws the
// caption's first letters instead, so a button never stays blank.
class TImagens {
public:
    // The side menu's image list (imgListMenuPrincipal).
    static QIcon MenuPrincipal(int indice, const QString& legenda = {});
    // The shared image list (ImageList1): "GridVer" 0, "GridEditar" 1,
    // "GridExcluir" 2, "arrow-up" 3, "arrow-down" 4, "go-first" 5, "go-last" 6.
    static QIcon ImageList1(int indice, const QString& legenda = {});
    // The theme name behind an index; empty when the index has none.
    static QString NomeMenuPrincipal(int indice);
    static QString NomeImageList1(int indice);
    // Points Qt at the theme (once per process); false when it is not installed.
    static bool PrepararTema();
    // The letters picture used when the theme has no such icon.
    static QIcon Alternativa(const QString& legenda);
};

} // namespace qv
