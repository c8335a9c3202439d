#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/Result.h"

// The remittance files a bank registers boletos from, and the return files
// it reports payments in, for the banks and layouts listed in
// `layoutsDisponiveis`. Sources of each layout beside its code.
namespace qv::cnab {

enum class Layout { Cnab400, Cnab240 };

struct Beneficiario {
    std::string banco; // "237", "33" or "033"
    std::string agencia, agenciaDigito;
    std::string conta, contaDigito;
    std::string carteira;
    std::string codigoEmpresa;     // the code the bank gave the company (237: header 027-046)
    std::string codigoTransmissao; // 033: the 15-digit transmission code of the CNAB 240
    std::string cnpjCpf;
    std::string nome;
    Currency multaPercentual; // fine after the due date, in percent
};

struct Pagador {
    std::string cnpjCpf;
    std::string nome;
    std::string endereco; // street and number
    std::string bairro, cidade, uf, cep;
};

enum class Movimento {
    Registrar, // a new title
    Baixar,    // the beneficiary asks the bank to drop it
};

struct Titulo {
    Movimento movimento = Movimento::Registrar;
    std::string nossoNumero; // as the bank lays it out, check digit apart
    std::string digito;      // the check digit ("P" at 237)
    std::string documento;   // "Seu número": the document number the payer sees
    std::string controle;    // for the company's own use; the bank sends it back
    std::string especie;     // "DM", "DS", "RC", "NP"
    DateTime emissao, vencimento;
    Currency valor;
    Currency jurosDia;  // interest per day of delay
    DateTime dataJuros; // first day the interest runs
    Pagador pagador;
};

struct Remessa {
    Layout layout = Layout::Cnab400;
    Beneficiario beneficiario;
    std::int64_t numero = 0; // the remittance's sequence at this bank account
    DateTime geradaEm;
    std::vector<Titulo> titulos;
};

// Each record ends in CR LF, as the banks' manuals ask.
Result<std::string> gerarRemessa(const Remessa& remessa);

// The bank number as three digits ("33" gives "033"); empty when not a number.
std::string numeroBanco(std::string_view banco);
// True when this bank has this layout here.
bool layoutDisponivel(std::string_view banco, Layout layout);
// "237 (CNAB 400), 033 (CNAB 240)": for messages.
std::string layoutsDisponiveis();
// Why this bank has no remittance in this layout here; empty when it has one.
std::string semRemessa(std::string_view banco, Layout layout);

// One title the bank reported in a return file.
struct Ocorrencia {
    int linha = 0;
    std::string codigo;       // the bank's occurrence code ("06")
    bool liquidacao = false;  // the title was paid
    std::string nossoNumero;  // digits as the bank reported them, check digit apart
    std::string agencia, conta;
    std::string controle; // what the remittance sent for the company's use
    Currency valorTitulo;
    Currency valorPago; // everything the payer paid, interest included
    Currency juros;     // interest and fine within the paid value
    DateTime data;      // day of the occurrence (of the payment)
    DateTime credito;   // day the money reaches the account
};

struct Retorno {
    std::string banco;
    Layout layout = Layout::Cnab400;
    std::vector<Ocorrencia> ocorrencias;
};

// The whole file as the bank sent it (CR LF or LF line ends); a file that
// is truncated, of another layout or of a bank without reading here is
// refused with the reason.
Result<Retorno> lerRetorno(std::string_view arquivo);

} // namespace qv::cnab
