#pragma once

#include "nfe/model/Gerador.h"
#include "nfe/model/NFe.h"

// The XML-DSig block of a signed document from its four values: C14N 1.0,
// RSA-SHA1, SHA-1 and the enveloped-signature transform, which is all the
// layout admits. Written without indentation whatever the owner's options,
// so the regenerated SignedInfo canonicalises to what the signer signed.
namespace qv::nfe {

class TSignatureW : public TSignature {
public:
    TGerador Gerador;

    void Clear() { static_cast<TSignature&>(*this) = TSignature{}; }
    // Writes the block into Gerador.ArquivoFormatoXML (cleared first); true
    // when no alert was raised.
    bool GerarXML();
};

} // namespace qv::nfe
