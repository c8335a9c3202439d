#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TfrmFreteTipoCheckList;
}

namespace qv {

class TDmFreteValor;

// The check of the registered neighbourhoods' freight: one log line per
// step, problems in red.
class TfrmFreteTipoCheckList : public QWidget {
    Q_OBJECT
public:
    explicit TfrmFreteTipoCheckList(QWidget* owner = nullptr);
    ~TfrmFreteTipoCheckList() override;

    Ui::TfrmFreteTipoCheckList& Controles() const { return *ui; }
    void Open();
    void Limpar();
    void BloquearTela();
    void LiberarTela();
    void AdicionaLog(const QString& procedimento, const QString& resultado);
    void CornerButton1Click();
    bool VerificarBairrosCadastro();

    static constexpr unsigned kAzul = 0xFF0000FF;
    static constexpr unsigned kVerde = 0xFF008000;
    static constexpr unsigned kVermelho = 0xFFFF0000;

private:
    std::unique_ptr<Ui::TfrmFreteTipoCheckList> ui;
    std::unique_ptr<TDmFreteValor> DmFreteValor;
};

} // namespace qv
