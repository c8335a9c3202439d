#pragma once

#include <QString>

class QComboBox;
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
// The Ativo/Inativo list of a record's status, bound (editable, typed values kept to its items).
QComboBox* ComboStatus(QWidget* pai, const QString& nome, bool obrigatorio);
// Holds a screen's busy flag for one action: set while the action runs,
// cleared however it ends.
class Ocupado {
public:
    explicit Ocupado(bool& flag) : flag_(flag) { flag_ = true; }
    ~Ocupado() { flag_ = false; }
    Ocupado(const Ocupado&) = delete;
    Ocupado& operator=(const Ocupado&) = delete;

private:
    bool& flag_;
};

// A label that shows a total: bold, right-aligned.
QLabel* RotuloTotal(QWidget* pai, const char* nome);
// Gives a list the objects of the standard listing, for its columns.
void AparenciaPadrao(TListView* lista);

} // namespace qv
