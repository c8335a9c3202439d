#pragma once

namespace qv {
class TQvNFe;
}

namespace qv::nfce {

class TRegistrosNFCe;

// Mails the issued NFC-e held by QvNFe1 to its consumer, with the XML and
// the receipt PDF of the component's DANFE, through the component's mail
// settings. True when the mail service took it. Never raises: the outcome
// is also one log line under the NF of the record VReferencia.
bool EnviarEmailNFeQV(TRegistrosNFCe& registros, int VReferencia, TQvNFe& QvNFe1);

} // namespace qv::nfce
