#include "printing/danfe/TQvNFeDANFEClass.h"

namespace qv {

void TQvNFeDANFEClass::SetTributosPercentual(danfe::TfisPercentualTributos v) {
    tributosPercentual_ = v;
    if (v != danfe::TfisPercentualTributos::ptPersonalizado)
        tributosPercentualPersonalizado_ = 0;
}

void TQvNFeDANFEClass::SetTributosPercentualPersonalizado(double v) {
    tributosPercentualPersonalizado_ =
        tributosPercentual_ == danfe::TfisPercentualTributos::ptPersonalizado ? v : 0;
}

danfe::DanfeOpcoes TQvNFeDANFEClass::Opcoes() const {
    danfe::DanfeOpcoes o = TQvDFeReport::Opcoes();
    o.Classe = danfe::ClasseDanfe::DANFE;
    o.ImprimeValor = ImprimeValor;
    o.ImprimeDescPorPercentual = ImprimeDescPorPercentual;
    o.ImprimeDetalhamentoEspecifico = ImprimeDetalhamentoEspecifico;
    o.ImprimeDescAcrescItemDANFE = ImprimeDescAcrescItem;
    o.PosCanhoto = PosCanhoto;
    o.PosCanhotoLayout = PosCanhotoLayout;
    o.ExibeResumoCanhoto = ExibeResumoCanhoto;
    o.TextoResumoCanhoto = TextoResumoCanhoto;
    o.ExibeCampoFatura = ExibeCampoFatura;
    o.ExibeDadosDocReferenciados = ExibeDadosDocReferenciados;
    o.ExibeDadosInscricaoSuframa = ExibeDadosInscricaoSuframa;
    o.TributosPercentual = tributosPercentual_;
    o.TributosPercentualPersonalizado = tributosPercentualPersonalizado_;
    o.ExpandirDadosAdicionaisAuto = ExpandirDadosAdicionaisAuto;
    o.ExibeCampoDePagamento = ExibeCampoDePagamento;
    return o;
}

} // namespace qv
