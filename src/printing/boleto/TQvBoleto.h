#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/Result.h"
#include "printing/boleto/Bancos.h"

namespace qv {

// The renderer's layouts, in the order the bank account's ModeloImpBoleto counts them.
enum class TQvBoletoLayOut {
    lPadrao,
    lCarne,
    lFatura,
    lPadraoEntrega,
    lReciboTopo,
    lPadraoEntrega2,
    lFaturaDetal,
    lTermica80mm,
    lPadraoPIX,
    lPrestaServicos,
    lCarneA5
};
enum class TQvLayoutRemessa { c400, c240 };
enum class TQvPessoa { pFisica, pJuridica, pNenhum };
enum class TQvTipoDesconto {
    tdNaoConcederDesconto,
    tdPercentualSobreValorNominalDiaCorrido,
    tdPercentualAteDataInformada
};
enum class TQvTipoCobranca {
    cobNenhum,
    cobBancoDoBrasil,
    cobSantander,
    cobCaixaEconomica,
    cobBradesco,
    cobItau,
    cobBancoob
};

// The bank's web-service credentials. Boletos are registered by the back
// end, never by this program, so they stay empty here.
struct TQvCedenteWS {
    std::string ClientID;
    std::string ClientSecret;
    std::string KeyUser;
    std::string Scope;
    bool IndicadorPix = false;
};

struct TQvCedente {
    std::string Agencia, AgenciaDigito, Conta, ContaDigito, DigitoVerificadorAgenciaConta;
    std::string Convenio, Modalidade, CodigoCedente, CodigoTransmissao;
    TQvCedenteWS CedenteWS;
    TQvPessoa TipoInscricao = TQvPessoa::pJuridica;
    int TipoDocumento = 1;
    std::string CNPJCPF, Nome, FantasiaCedente, Logradouro, NumeroRes, Complemento, Bairro, Cidade, UF, CEP,
        Telefone;
};

struct TQvBanco {
    std::string Numero; // three digits
    TQvTipoCobranca TipoCobranca = TQvTipoCobranca::cobNenhum;
    std::string CIP, DensidadeGravacao, LocalPagamento;
};

struct TQvSacado {
    std::string NomeSacado, CNPJCPF;
    TQvPessoa Pessoa = TQvPessoa::pFisica;
    std::string Logradouro, Numero, Bairro, Cidade, UF, CEP, Email;
    TQvPessoa SacadoAvalistaPessoa = TQvPessoa::pNenhum;
};

// One title (boleto) of the component's list.
struct TQvTitulo {
    std::string Carteira, NossoNumero, NumeroDocumento, SeuNumero, EspecieDoc, LocalPagamento;
    DateTime DataProcessamento, Vencimento, DataDocumento, DataMoraJuros, DataMulta, DataDesconto,
        DataAbatimento;
    int DiasDeProtesto = 0;
    Currency ValorDocumento, ValorMoraJuros, ValorDesconto, ValorAbatimento, PercentualMulta;
    bool Aceite = false;
    TQvSacado Sacado;
    TQvTipoDesconto TipoDesconto = TQvTipoDesconto::tdNaoConcederDesconto;
    std::vector<std::string> Mensagem;
    std::string Instrucao1, Instrucao2;
    int QtdePagamentoParcial = 1;
    bool Verso = false;
};

class TQvBoleto;

// The PDF renderer of the component.
class TQvBoletoFCFR {
public:
    TQvBoletoLayOut LayOut = TQvBoletoLayOut::lPadrao;
    std::filesystem::path FastReportFile; // the template; the shipped one when missing
    std::filesystem::path DirLogo;
    std::filesystem::path NomeArquivo; // the PDF to write
    bool MostrarPreview = false;
    bool MostrarProgresso = false;
    bool CalcularNomeArquivoPDFIndividual = false;
    TQvBoleto* QvBoleto = nullptr;

    // The PDF of one title into NomeArquivo; refuses, with the reason, a
    // layout or bank it cannot print correctly.
    Result<void> GerarPDF(const TQvTitulo& titulo) const;
};

class TQvBoleto {
public:
    TQvCedente Cedente;
    TQvBanco Banco;
    TQvLayoutRemessa LayoutRemessa = TQvLayoutRemessa::c400;
    bool Homologacao = false;
    bool ImprimirMensagemPadrao = true;
    bool LeCedenteRetorno = true;
    bool LerNossoNumeroCompleto = false;
    bool RemoveAcentosArqRemessa = true;
    TQvBoletoFCFR* QvBoletoFC = nullptr;
    std::vector<TQvTitulo> ListadeBoletos;

    TQvTitulo& CriarTituloNaLista();
    static TQvTipoCobranca GetTipoCobranca(const std::string& numero, const std::string& carteira);

    // What the bank's rules take from the beneficiary and one title; the
    // title's wallet, or the account's when the title has none.
    boleto::DadosCobranca DadosCobranca(const TQvTitulo& titulo) const;

    // The bank's 25-digit free field of a title: wallet, "nosso número" and
    // account as the bank lays them out.
    Result<std::string> CampoLivre(const TQvTitulo& titulo) const;
};

} // namespace qv
