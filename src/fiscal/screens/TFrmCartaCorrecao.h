#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qv {

class TDmCartaCorrecao;
class TDmCartaCorrecao_Item;
class TDmRegistroFiscal;

// The correction letters of one issued NF-e: a new letter is written,
// stored, sent to SEFAZ through the back end and printed once authorised;
// a stored letter is only shown, resent or reprinted.
class TFrmCartaCorrecao final : public QDialog {
public:
    explicit TFrmCartaCorrecao(QWidget* dono = nullptr);
    ~TFrmCartaCorrecao() override;

    // Fills the screen for NF header `Ref` and shows it modally.
    void Open(const QString& NF, const QString& Razao_Social, std::int32_t Ref, const QString& Data_Emissao);
    // Loads the letters and the page without showing it (Open's first part).
    void Carregar(const QString& NF, const QString& Razao_Social, std::int32_t Ref, const QString& Data_Emissao);

    void xxbtnGravarClick();
    void ListBox1Click();
    void CheckBox1Change();
    int SeqEvento() const { return SeqEvento_; }

    QListWidget* ListBox1;
    QWidget* rtgDados;
    std::array<QCheckBox*, 10> CheckBox{};
    std::array<QLineEdit*, 10> Edit{};
    QLabel *lblNF, *lblCliente, *lblEmissao, *lblStatus, *lblReferencia;
    QPushButton *xxbtnGravar, *xxbtnCancelar;

private:
    void AjustarCamposCorrecao();
    void LimparCorrecao();
    void CarregarCorrecao(std::int32_t letra);
    bool GravarCartaCorrecao();
    void EnviarCorrecao(std::int32_t letra);
    void ImprimirCorrecao(std::int32_t letra);
    // Reloads the letter shown; asks to print it when it is now authorised.
    void AtualizaAutorizado(std::int32_t letra);
    void lerCartas();
    int maiorSequencia();

    std::unique_ptr<TDmCartaCorrecao> DmCartaCorrecao;
    std::unique_ptr<TDmCartaCorrecao_Item> DmCartaCorrecao_Item;
    std::unique_ptr<TDmRegistroFiscal> DmRegistroFiscal;
    std::int32_t NotaFiscal_Ref = 0;
    int SeqEvento_ = 1;
};

} // namespace qv
