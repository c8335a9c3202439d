#pragma once

#include "printing/danfe/TQvDFeReport.h"

#include <string>

namespace qv {

// The options of the A4 DANFE of model 55.
class TQvNFeDANFEClass : public TQvDFeReport {
public:
    danfe::TImprimirUnidQtdeValor ImprimeValor = danfe::TImprimirUnidQtdeValor::iuComercial;
    bool ImprimeDescPorPercentual = false;
    bool ImprimeDetalhamentoEspecifico = true;
    danfe::TImprimirDescAcrescItem ImprimeDescAcrescItem = danfe::TImprimirDescAcrescItem::idaiSempre;
    danfe::TPosRecibo PosCanhoto = danfe::TPosRecibo::prCabecalho;
    danfe::TPosReciboLayout PosCanhotoLayout = danfe::TPosReciboLayout::prlPadrao;
    bool ExibeResumoCanhoto = true;
    std::string TextoResumoCanhoto;
    bool ExibeCampoFatura = true;
    bool ExibeDadosISSQN = false; // carried; the ISSQN dataset is always filled
    bool ExibeDadosDocReferenciados = true;
    bool ExibeDadosInscricaoSuframa = true;
    bool ExpandirDadosAdicionaisAuto = false;
    danfe::TfisInformacoesDePagamento ExibeCampoDePagamento = danfe::TfisInformacoesDePagamento::eipNunca;

    // Any base but the personalised one drops the personalised percentage,
    // which is only kept while that base is chosen.
    danfe::TfisPercentualTributos TributosPercentual() const { return tributosPercentual_; }
    void SetTributosPercentual(danfe::TfisPercentualTributos v);
    double TributosPercentualPersonalizado() const { return tributosPercentualPersonalizado_; }
    void SetTributosPercentualPersonalizado(double v);

    danfe::DanfeOpcoes Opcoes() const override;

protected:
    TQvNFeDANFEClass() = default;

private:
    danfe::TfisPercentualTributos tributosPercentual_ = danfe::TfisPercentualTributos::ptValorProdutos;
    double tributosPercentualPersonalizado_ = 0;
};

} // namespace qv
