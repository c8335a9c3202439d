#pragma once

#include "data/catalog/DefCampo.h"

#include <QFrame>
#include <QWidget>

#include <vector>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace qv {

// One row of the editor: a shown field, its name and its width.
class TfrmPosicaoCamposFrame : public QFrame {
    Q_OBJECT
public:
    explicit TfrmPosicaoCamposFrame(QWidget* parent = nullptr);
    void Iniciar(const DefCampo& DC);
    void Posicao(int posicao) { posicao_ = posicao; }
    int PosicaoAtual() const { return posicao_; }
    // While a row is dragged the others are dimmed with a dash-dot border;
    // the dragged one stays opaque, solid and in front.
    enum class Aparencia { Normal, Esmaecida, Arrastada };
    void Aparentar(Aparencia a);
    Aparencia aparencia() const { return aparencia_; }
    double opacidade() const;

    QLabel* lblNomeCampo = nullptr;
    QLineEdit* edtTamanho = nullptr;

private:
    int posicao_ = 0;
    Aparencia aparencia_ = Aparencia::Normal;
};

// The field-layout editor: the order and widths of one screen's list columns,
// stored in the user's Tabela.ini. Rows are reordered by dragging one onto another.
class TfrmPosicaoCampos : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPosicaoCampos(QWidget* parent = nullptr);

    // Prepares the rows and runs the editor modally; returns when it closes.
    void iniciar(int DefDbTabela, const QString& Janela);

    // The rows shown, in list order; each holds the index of its field.
    int linhas() const { return static_cast<int>(linhas_.size()); }
    const DefCampo& campoDaLinha(int linha) const { return campos_[linhas_[linha].campo]; }
    QLineEdit* edtTamanho(int linha) const { return linhas_[linha].edt; }
    TfrmPosicaoCamposFrame* frameDaLinha(int linha) const { return linhas_[linha].frame; }
    // The dragged row dropped on another: the rows and their fields' positions swap.
    void Trocar(int arrastada, int alvo);
    // Commits a width edit: digits only, at most 200; unreadable text keeps the width.
    void edtTamanhoExit(int linha);
    void lblGravarClick();
    void lblFecharClick();

    static constexpr int kTamanhoMaximo = 200;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Linha {
        TfrmPosicaoCamposFrame* frame = nullptr;
        QLineEdit* edt = nullptr;
        int campo = 0;
    };
    void reconstruirLista();
    int linhaEm(const QPoint& global) const;

    int tabela_ = 0;
    QString janela_;
    std::vector<DefCampo> campos_;
    std::vector<Linha> linhas_;
    QVBoxLayout* lbCampos_ = nullptr;
    int arrastada_ = -1;
    int pegaY_ = 0; // where in the row the press was
};

} // namespace qv
