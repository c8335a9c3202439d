#pragma once

#include <string>
#include <vector>

#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "printing/boleto/TQvBoleto.h"

namespace qv {
class Dataset;
}

namespace qv::boleto {

// "7;9;" from the references of a remittance, blank entries skipped.
std::string listaIds(const std::vector<std::string>& referencias);

// The abbreviation before the first "-" of the account's document kind
// ("DM - Duplicata Mercantil" gives "DM"); empty when it has no "-".
std::string especieDoc(const std::string& especieDocumento);

// The payer's document: a CNPJ of at least 14 digits makes a company,
// otherwise the CPF's digits make a person.
struct DocumentoSacado {
    std::string digitos;
    TQvPessoa pessoa = TQvPessoa::pFisica;
};
DocumentoSacado documentoSacado(const std::string& cnpj, const std::string& cpf);

TQvTipoDesconto tipoDesconto(Currency valorDesconto, const std::string& tipoDescontoConta);

// The remittance state of a boleto, from its two remittance numbers.
bool entraNaRemessa(int numeroRemessaCobranca, int numeroRemessaCancelamento);

// Colours of the lists (ARGB).
inline constexpr unsigned CorVerde = 0xFF008000, CorLaranja = 0xFFFF8C00, CorVermelho = 0xFFFF0000;
unsigned corRemessa(const std::string& numRemessa);
unsigned corRetorno(const std::string& status);

inline constexpr const char* StatusAExecutar = "Boleto a executar";
inline constexpr const char* StatusJaExecutado = "Boleto já executado";

// The issue tab of one installment.
struct ParcelaBoleto {
    std::string Referencia, TipoRegistro, ModeloRegistro, Executado, TipoDocumento_Desc;
};
bool podeEmitir(const ParcelaBoleto& p);
bool emitirBloqueadoPorExecucao(const std::string& executado);

// The remittance list ("BoletoRemessa" rows) from the boleto rows of a bank:
// the boletos to register and the cancellations to send. A boleto never
// printed shows `hoje` as its issue date.
void montarRemessa(Dataset& boletos, Dataset& remessa, DateTime hoje);

// What the return list settles: value and interest of its rows "Boleto a executar".
Currency totalAExecutar(Dataset& retorno);
bool temAExecutar(Dataset& retorno);

} // namespace qv::boleto
