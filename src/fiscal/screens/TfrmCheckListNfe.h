#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;

namespace qv {

class TDmRegistroFiscal;

// "Check List Nfe": the four checks before the first NF-e — internet,
// certificate, SEFAZ connection and the company's SEFAZ registration —
// each in green or red with its time, failures with their detail.
class TfrmCheckListNfe final : public QDialog {
public:
    explicit TfrmCheckListNfe(QWidget* dono = nullptr);
    ~TfrmCheckListNfe() override;

    void Open();
    void CornerButton1Click();
    void AdicionaLog(const QString& Procedimento, const QString& Resultado);
    void Limpar();
    bool VerificarConexaoInternet();
    bool VerificarCertificado();
    bool VerificarConexaoSEFAZ();
    bool VerificarCadastro();
    int Linhas() const;

    // The internet probe (default: the connectivity test of the settings).
    std::function<bool()> ConexaoInternet;

    QLabel *Label1, *Label2, *Label3, *Label4, *Label7;
    QTableWidget* ListView1;
    QPushButton *CornerButton1, *CornerButton2;

private:
    void BloquearTela();
    void LiberarTela();
    void passo(QLabel* rotulo, const QString& progresso, bool (TfrmCheckListNfe::*verificar)());
    void falha(const QString& rotulo, const QString& resumo, const std::string& detalhe);

    std::unique_ptr<TDmRegistroFiscal> DmRegistroFiscal;
};

} // namespace qv
