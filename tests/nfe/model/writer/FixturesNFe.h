#pragma once

#include "nfe/model/NFe.h"

// Documents built in code for the writer's tests: each is a realistic sale
// whose XML must pass the official schema.
namespace qv::test {

// NFC-e, unidentified consumer, one CSOSN 102 item, paid in cash.
nfe::TNFe NFCeConsumidorNaoIdentificado();
// NFC-e with a CPF, homologation, CST 00 item, card payment with change.
nfe::TNFe NFCeComCPFCartao();
// NF-e 55, company recipient, carrier, volumes, invoice with installments,
// technical responsible.
nfe::TNFe NFeEmpresaComTransporte();
// Adds a product line with CST 00 ICMS and PIS/COFINS 01.
void AdicionarItem(nfe::TNFe& nfe, int nItem);

// A QR text of version 2 (online) for the given key, valid for the schema.
std::string QrCodeV2(const std::string& chave);

} // namespace qv::test
