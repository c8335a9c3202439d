#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace qv {

class TDmConfiguracao;
class TDmEntidade;
class TDmRegistroFiscal;

// The NF-e other companies issued to this one, as the back end found them
// at SEFAZ: fetched by NSU or by key, manifested, and saved and imported as
// a purchase. What SEFAZ answered last comes back in four company settings.
class TfrmManifestacaoDestinatario final : public QDialog {
public:
    explicit TfrmManifestacaoDestinatario(QWidget* dono = nullptr);
    ~TfrmManifestacaoDestinatario() override;

    // Reads the list; shown modally by Open.
    void Buscar();
    void Open();

    void lblbtnConsultarNSUClick();
    void lblbtnConsultaChaveClick();
    void lblbtnEnviarManifestacaoClick();
    void lblbtnConsultarNSUConsultarClick();
    void lblbtnConsultarChaveConsultarClick();
    void lblbtnEnviarManifestacaoEnviarClick();
    void lblbtnImportarNFClick();
    void cancelarPainel();
    int Linhas() const;
    void Selecionar(int linha);

    QTableWidget* lvwListagem;
    QFrame *rtgConsultarNSU, *rtgConsultarChave, *rtgEnviarManifestacao;
    QLineEdit *edtConsultarNSUUltNSU, *edtConsultarChave;
    QComboBox* cbxEnviarManifestacaoTipoManifestacao;
    QLabel *lblStatus, *lblMaximo, *lblMensagem;
    QPushButton *lblbtnFechar, *lblbtnConsultarNSU, *lblbtnConsultaChave, *lblbtnEnviarManifestacao,
        *lblbtnImportarNF;

private:
    void abrirPainel(QFrame* painel);
    void mostrarRetorno(bool comMaximo);
    std::string chaveSelecionada() const;

    std::unique_ptr<TDmEntidade> DmManifestacaoDestinatario;
    std::unique_ptr<TDmRegistroFiscal> DmRegistroFiscal;
    std::unique_ptr<TDmConfiguracao> DmConfiguracao;
};

} // namespace qv
