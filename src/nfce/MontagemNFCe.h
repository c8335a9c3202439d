#pragma once

#include "nfe/transmission/webservices/DFeWebServiceOwner.h"
#include "platform/DateTime.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qv {
class TClassRegistroCompleto;
class TQvNFe;
} // namespace qv

namespace qv::nfce {

struct TConfiguracaoNFCe;

// The own-company row the NFC-e is issued by.
struct TDadosMinhaEmpresa {
    std::string CnpjCpf, InscEstadual, RazaoSocial, NomeFantasia, Telefone, Cep, Logradouro, Numero, Complemento,
        Bairro, Cod_Munic, Cidade, Uf, Regime, Contador_Cnpj, Contador_Cpf;
    // The component's set-up: the QR code's consumer code (a secret, never
    // logged) with its id, and the service environment ("P…" production).
    std::string sequencial_CSC, CSC, ambiente_NFCe;
};

// The payment-type row of an installment ("TipoDocumento").
struct TTipoDocumentoNFCe {
    std::string forma_Pgto_NFe, Tipo_Integracao_Cartao, cnpj_Credenciadora, bandeira_Operadora;
};

// The responsible technician, written only for the state "PR".
struct TResponsavelTecnico {
    std::string CNPJ, xContato, email, fone;
};

struct TParametrosMontagem {
    std::string VersaoSistema;
    TResponsavelTecnico RespTec;
    DateTime Agora; // the station's local clock
    // Reads the payment type by reference; throws when the back end fails.
    std::function<TTipoDocumentoNFCe(int referencia)> BuscarTipoDocumento;
};

// IBGE code of a state abbreviation (exact match), -1 otherwise.
int UFToCodigoUF(std::string_view uf);

// Fills the component's single document from the sale and the own company
// and generates its XML; returns the access key. The NF header's cNF is
// drawn once and kept in the sale, so a second build reuses it. A model-55
// document goes out in SVC contingency when the state's service is down.
std::string CarregarDadosQV(TQvNFe& nfe, TClassRegistroCompleto& venda, const TDadosMinhaEmpresa& empresa,
                            const TParametrosMontagem& parametros);

// A fresh component for one document: transmit errors to `aoErroTransmissao`,
// set up with ConfigurarQV and filled with CarregarDadosQV. The caller owns
// it; a failure raises and leaves nothing behind.
std::unique_ptr<TQvNFe> CarregarNotaFiscalQV(TClassRegistroCompleto& venda, const TDadosMinhaEmpresa& empresa,
                                             const TConfiguracaoNFCe& configuracao,
                                             const TParametrosMontagem& parametros,
                                             TDFeOnTransmitError aoErroTransmissao = {});

// True unless the component's status service answers 107 (in operation):
// any other answer, or no answer at all, means contingency.
bool ContigenciaAtiva(TQvNFe& nfe);

// The contingency authoriser of a state's NF-e: "SVC-AN" for the states of
// the national environment's list, "SVC-RS" for the others.
std::string AutorizadorContingencia(std::string_view uf);

} // namespace qv::nfce
