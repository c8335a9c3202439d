#pragma once

#include "printing/danfe/TQvDFeReport.h"

namespace qv {

// The options of the NFC-e receipt of model 65.
class TQvNFeDANFCEClass : public TQvDFeReport {
public:
    // Carried with the component: the templates fix the roll's width and end.
    int LarguraBobina = 302;
    int EspacoFinal = 38;
    bool ImprimeLogoLateral = false;

    bool ImprimeDescAcrescItem = true;
    bool ImprimeItens = true;
    bool ImprimeQRCodeLateral = false;
    // Which parts of a payment its description shows.
    bool DescricaoTipo = true, DescricaoBandeira = true, DescricaoAutorizacao = false;

    // Items on one line or on two: setting one clears the other.
    bool ImprimeEmUmaLinha() const { return umaLinha_; }
    void SetImprimeEmUmaLinha(bool v);
    bool ImprimeEmDuasLinhas() const { return duasLinhas_; }
    void SetImprimeEmDuasLinhas(bool v);

    // Change to print when the document carries none.
    Currency vTroco;
    // The consumer's copy rather than the establishment's.
    bool ViaConsumidor = false;

    danfe::DanfeOpcoes Opcoes() const override;

protected:
    TQvNFeDANFCEClass() = default;

private:
    bool umaLinha_ = false;
    bool duasLinhas_ = false;
};

} // namespace qv
