#pragma once

#include "nfe/model/Enumerados.h"
#include "nfe/model/EnumeradosNFe.h"

// The document-model enumerations the configuration holds: the NF-e model's own.
namespace qv::conf {

using nfe::TForcarGeracaoTag;
using nfe::TfisModeloDF;
using nfe::TfisTipoAmbiente;
using nfe::TfisTipoEmissao;
using nfe::TfisVersaoDF;
using nfe::TfisVersaoQrCode;

// Layout codes: emission type 1..9, model 55/65, environment 1/2.
int codigoTipoEmissao(TfisTipoEmissao t);
int codigoModelo(TfisModeloDF m);
int codigoAmbiente(TfisTipoAmbiente a);

} // namespace qv::conf
