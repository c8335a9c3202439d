#pragma once

#include "platform/Currency.h"

#include <string>

// The settings of a DANFE or NFC-e receipt printer that shape the texts of
// its datasets (the printer, PDF and preview settings live in the components).
namespace qv::danfe {

enum class TDetFormato { tdetInteger, tdetMascara };

// Decimal places of quantities, unit values and rates; the counts are kept
// inside what the layouts can print.
class TCasasDecimais {
public:
    TDetFormato Formato = TDetFormato::tdetInteger;
    std::string MaskqCom = ",0.00";
    std::string MaskvUnCom = ",0.00";
    std::string MaskAliquota = ",0.00";

    int qCom() const { return qCom_; }
    void SetqCom(int v) { qCom_ = limitar(v, 4); }
    int vUnCom() const { return vUnCom_; }
    void SetvUnCom(int v) { vUnCom_ = limitar(v, 10); }
    int Aliquota() const { return aliquota_; }
    void SetAliquota(int v) { aliquota_ = limitar(v, 4); }

private:
    static int limitar(int v, int maximo) { return v < 0 ? 0 : (v > maximo ? maximo : v); }
    int qCom_ = 2;
    int vUnCom_ = 2;
    int aliquota_ = 2;
};

enum class TfisTributos { trbNenhum, trbNormal, trbSeparadamente };
enum class TinfAdcProd { infNenhum, infDescricao, infSeparadamente };
enum class TImprimirUnidQtdeValor { iuComercial, iuTributavel, iuComercialETributavel };
enum class TImprimirDescAcrescItem { idaiSempre, idaiNunca, idaiComValor };
enum class TPosRecibo { prCabecalho, prRodape, prEsquerda };
enum class TPosReciboLayout { prlPadrao, prlBarra };
enum class TfisPercentualTributos { ptValorProdutos, ptValorNF, ptPersonalizado };
enum class TfisInformacoesDePagamento { eipNunca, eipAdicionais, eipQuadro };

// Which class of printer fills: the A4 DANFE or the NFC-e receipt.
enum class ClasseDanfe { DANFE, NFCe };

struct DanfeOpcoes {
    ClasseDanfe Classe = ClasseDanfe::DANFE;
    // Any fiscal report.
    std::string Logo;
    std::string Sistema = "Quorvel - Automação Comercial";
    std::string Usuario, Site, Email;
    bool ExpandeLogoMarca = false;
    TCasasDecimais CasasDecimais;
    // Any DANFE.
    bool QuebraLinhaEmDetalhamentos = true;
    bool ImprimeTotalLiquido = false;
    TfisTributos ImprimeTributos = TfisTributos::trbNormal;
    bool ExibeICMSDesoneradoComoDesconto = false;
    bool ExibeTotalTributosItem = false;
    TinfAdcProd ExibeInforAdicProduto = TinfAdcProd::infDescricao;
    bool ImprimeCodigoEan = false;
    bool ImprimeInfContr = true;
    bool ImprimeNomeFantasia = false;
    bool ImprimeXPedNItemPed = false;
    std::string Protocolo;
    bool Cancelada = false;
    std::string FonteTributos;
    // A4 DANFE.
    TImprimirUnidQtdeValor ImprimeValor = TImprimirUnidQtdeValor::iuComercial;
    bool ImprimeDescPorPercentual = false;
    bool ImprimeDetalhamentoEspecifico = true;
    TImprimirDescAcrescItem ImprimeDescAcrescItemDANFE = TImprimirDescAcrescItem::idaiSempre;
    TPosRecibo PosCanhoto = TPosRecibo::prCabecalho;
    TPosReciboLayout PosCanhotoLayout = TPosReciboLayout::prlPadrao;
    bool ExibeResumoCanhoto = true;
    std::string TextoResumoCanhoto;
    bool ExibeCampoFatura = true;
    bool ExibeDadosDocReferenciados = true;
    bool ExibeDadosInscricaoSuframa = true;
    TfisPercentualTributos TributosPercentual = TfisPercentualTributos::ptValorProdutos;
    double TributosPercentualPersonalizado = 0;
    bool ExpandirDadosAdicionaisAuto = false;
    TfisInformacoesDePagamento ExibeCampoDePagamento = TfisInformacoesDePagamento::eipNunca;
    std::string MarcaDaguaMSG;
    // NFC-e receipt.
    bool ImprimeDescAcrescItemNFCe = true;
    bool ImprimeItens = true;
    bool ImprimeQRCodeLateral = false;
    bool ImprimeEmUmaLinha = false;
    bool ImprimeEmDuasLinhas = false;
    bool DescricaoTipo = true, DescricaoBandeira = true, DescricaoAutorizacao = false;
    Currency vTroco;
    bool ViaConsumidor = false;

    bool recibo() const { return Classe == ClasseDanfe::NFCe; }
    std::string SeparadorDetalhamentos() const { return QuebraLinhaEmDetalhamentos ? "\r\n" : " - "; }
};

} // namespace qv::danfe
