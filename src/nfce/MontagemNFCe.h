#pragma once

#include "platform/DateTime.h"

#include <functional>
#include <string>
#include <string_view>

namespace qv {
class TClassRegistroCompleto;
class TQvNFe;
} // namespace qv

namespace qv::nfce {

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
// drawn once and kept in the sale, so a second build reuses it.
std::string CarregarDadosQV(TQvNFe& nfe, TClassRegistroCompleto& venda, const TDadosMinhaEmpresa& empresa,
                            const TParametrosMontagem& parametros);

} // namespace qv::nfce
