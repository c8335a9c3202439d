#pragma once

#include <cstdint>

// The document-model enumerations the configuration holds, with the same
// names and order as the NF-e model's. Kept here until the configuration is
// joined with the model library, when these become aliases of those.
namespace qv::conf {

enum class TForcarGeracaoTag : std::uint8_t { fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre };
enum class TfisTipoAmbiente : std::uint8_t { taProducao, taHomologacao };
enum class TfisTipoEmissao : std::uint8_t {
    teNormal, teContingencia, teSCAN, teDPEC, teFSDA, teSVCAN, teSVCRS, teSVCSP, teOffLine
};
enum class TfisVersaoDF : std::uint8_t { ve200, ve300, ve310, ve400 };
enum class TfisModeloDF : std::uint8_t { moNFe, moNFCe };
enum class TfisVersaoQrCode : std::uint8_t { veqr000, veqr100, veqr200 };

// Layout codes: emission type 1..9, model 55/65, environment 1/2.
int codigoTipoEmissao(TfisTipoEmissao t);
int codigoModelo(TfisModeloDF m);
int codigoAmbiente(TfisTipoAmbiente a);

} // namespace qv::conf
