#include "printing/danfe/TQvNFeDANFCEClass.h"

namespace qv {

void TQvNFeDANFCEClass::SetImprimeEmUmaLinha(bool v) {
    umaLinha_ = v;
    if (v)
        duasLinhas_ = false;
}

void TQvNFeDANFCEClass::SetImprimeEmDuasLinhas(bool v) {
    duasLinhas_ = v;
    if (v)
        umaLinha_ = false;
}

danfe::DanfeOpcoes TQvNFeDANFCEClass::Opcoes() const {
    danfe::DanfeOpcoes o = TQvDFeReport::Opcoes();
    o.Classe = danfe::ClasseDanfe::NFCe;
    o.ImprimeDescAcrescItemNFCe = ImprimeDescAcrescItem;
    o.ImprimeItens = ImprimeItens;
    o.ImprimeQRCodeLateral = ImprimeQRCodeLateral;
    o.ImprimeEmUmaLinha = umaLinha_;
    o.ImprimeEmDuasLinhas = duasLinhas_;
    o.DescricaoTipo = DescricaoTipo;
    o.DescricaoBandeira = DescricaoBandeira;
    o.DescricaoAutorizacao = DescricaoAutorizacao;
    o.vTroco = vTroco;
    o.ViaConsumidor = ViaConsumidor;
    return o;
}

} // namespace qv
