#pragma once

#include "app/TfrmPadrao.h"

#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qv {

// The station settings of the point of sale: edits the "NFCE" and
// "OBS NFCE" sections of the per-user settings file.
class TfrmConfigNFCe : public TfrmPadrao {
    Q_OBJECT
public:
    TfrmConfigNFCe(QWidget* owner, ModoCriacao modo = ModoCriacao::Create);

    void FormCreate() override;
    void BuscarConfiguracao();
    void GravarConfiguracao();
    void lblbtnGravarClick();
    void lblbtnCancelaClick();

    // Brings the main window back to the sale screen.
    std::function<void()> aoVoltarVenda;
    // The company's state and environment, given by the checkout: the form
    // says when the services text has no SEFAZ addresses for them.
    std::string UFEmpresa;
    bool Homologacao = false;
    void AtualizarAvisoServicos();

    QCheckBox* chkSolicitarCPF = nullptr;
    QLineEdit* edtSerie = nullptr;
    QComboBox* cbxModeloBalanca = nullptr;
    QComboBox* cbxPortaBalanca = nullptr;
    QCheckBox* chkBalancaAutomatica = nullptr;
    QCheckBox* chkIdentificarClienteInicio = nullptr;
    QCheckBox* chkDanfe57 = nullptr;
    QCheckBox* chkImprimirDanfeDireto = nullptr;
    QCheckBox* chkGerarPdfCaixa = nullptr;
    QComboBox* cbxModeloTef = nullptr;
    QLineEdit* edtTefCodigoLoja = nullptr;
    QLineEdit* edtTefNumeroTerminal = nullptr;
    QLineEdit* edtTefServidor = nullptr;
    QCheckBox* chkDigitarObs = nullptr;
    QLineEdit* edtIniServicos = nullptr;
    QLineEdit* edtArquivoCA = nullptr;
    QLabel* lblAvisoServicos = nullptr;
    QPlainTextEdit* memObs = nullptr;
    QPushButton* lblbtnGravar = nullptr;
    QPushButton* lblbtnCancela = nullptr;

private:
    bool gravando_ = false;
};

} // namespace qv
