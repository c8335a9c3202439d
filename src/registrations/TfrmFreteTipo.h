#pragma once

#include "registrations/TfrmCadastro.h"

namespace Ui {
class TfrmFreteTipo;
}

namespace qv {

class TDmFreteBairro;

// Delivery options: pick-up at the store, or the company's own delivery
// with a freight value per city and neighbourhood.
class TfrmFreteTipo : public TfrmCadastro {
    Q_OBJECT
public:
    TfrmFreteTipo(QWidget* owner, ModoCriacao modo);
    ~TfrmFreteTipo() override;

    Ui::TfrmFreteTipo& Controles() const { return *ui; }
    TDmFreteBairro& ModuloBairros() const { return *DmFreteBairro; }
    void VincularTabelas() override;
    void CarregarBairros(const std::string& referencia);
    bool GravarTabelaFreteBairro(std::int64_t referencia);
    void cbxTipoFreteClosePopup();
    void btnInserirEndClick();
    void btnCadastrarBairrosAusentesClick();
    void btnCheckListFreteClick();

    TListView* lvwFreteBairro = nullptr;
    QPushButton* btnCheckListFrete = nullptr;
    QPushButton* btnCadastrarBairrosAusentes = nullptr;

protected:
    std::unique_ptr<TClassBase> NovoObjeto() const override;
    void Preparar(bool Inserir, bool Alterar, bool Visualizar) override;
    bool GravarItens(std::int64_t referencia) override;

private:
    void mostrarBairros();

    std::unique_ptr<Ui::TfrmFreteTipo> ui;
    std::unique_ptr<TDmFreteBairro> DmFreteBairro;
};

} // namespace qv
