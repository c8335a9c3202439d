#pragma once

#include <QString>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qv {
class TListView;
}

namespace qv {

// Builders of the labelled edits the counter's screens lay out in a grid:
// the control gets its name and Hint (the field as the user knows it), and
// Tag 1 when it is required.
QLineEdit* CampoTexto(QGridLayout* grade, int linha, int coluna, const char* nome, const QString& rotulo,
                      bool obrigatorio = false, int largura = 0);
QLineEdit* CampoData(QGridLayout* grade, int linha, int coluna, const char* nome, const QString& rotulo,
                     bool obrigatorio = false);
QPushButton* BotaoPesquisa(QWidget* pai, const char* nome, const QString& dica);
QPushButton* BotaoAcao(QWidget* pai, const char* nome, const QString& texto, const char* cor);
// A label that shows a total: bold, right-aligned.
QLabel* RotuloTotal(QWidget* pai, const char* nome);
// Gives a list the objects of the standard listing, for its columns.
void AparenciaPadrao(TListView* lista);

} // namespace qv
