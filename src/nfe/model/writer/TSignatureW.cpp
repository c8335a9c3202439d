#include "nfe/model/writer/TSignatureW.h"

#include "nfe/model/writer/CampoNFe.h"

namespace qv::nfe {

namespace {
constexpr Campo DigestValueCampo{"DigestValue", "XS17", TfisTipoCampo::tcStr, 0, 999, 1, "Digest Value"};
constexpr Campo SignatureValueCampo{"SignatureValue", "XS18", TfisTipoCampo::tcStr, 0, 999, 1,
                                    "Signature Value"};
// A certificate's Base64 text runs to two thousand characters and more; the
// layout sets no limit, so none short of absurd is applied.
constexpr Campo X509CertificateCampo{"X509Certificate", "XS21", TfisTipoCampo::tcStr, 0, 20000, 1,
                                     "X509 Certificate"};
} // namespace

bool TSignatureW::GerarXML() {
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ListaDeAlertas.clear();
    Gerador.Opcoes.TagVaziaNoFormatoResumido = false;
    Gerador.Opcoes.IdentarXML = false;
    // Self-closing elements never close, so they stay out of the alert path.
    Gerador.IgnorarTagNivel = "|CanonicalizationMethod|SignatureMethod|Transform Algorithm|DigestMethod|";
    const auto campo = [this](const Campo& c, const std::string& valor) {
        Gerador.wCampo(c.tipo, c.id, c.tag, c.min, c.max, c.ocorrencias, TGeradorValor::Vista(valor), c.descricao,
                       false);
    };
    Gerador.wGrupo("Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"", "XS01");
    Gerador.wGrupo("SignedInfo", "XS02");
    Gerador.wGrupo("CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/",
                   "XS03", false);
    Gerador.wGrupo("SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/", "XS05",
                   false);
    Gerador.wGrupo("Reference URI=\"" + URI + "\"", "XS07");
    Gerador.wGrupo("Transforms", "XS10");
    Gerador.wGrupo("Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/", "SX12",
                   false);
    Gerador.wGrupo("Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/", "SX12", false);
    Gerador.wGrupo("/Transforms");
    Gerador.wGrupo("DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/", "XS15", false);
    campo(DigestValueCampo, DigestValue);
    Gerador.wGrupo("/Reference");
    Gerador.wGrupo("/SignedInfo");
    campo(SignatureValueCampo, SignatureValue);
    Gerador.wGrupo("KeyInfo", "XS19");
    Gerador.wGrupo("X509Data", "XS20");
    campo(X509CertificateCampo, X509Certificate);
    Gerador.wGrupo("/X509Data");
    Gerador.wGrupo("/KeyInfo");
    Gerador.wGrupo("/Signature");
    return Gerador.ListaDeAlertas.empty();
}

} // namespace qv::nfe
