#pragma once

#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <string>
#include <vector>

// The suggested-price table for the state tax authority, without a screen.
namespace qv::cadastro {

struct DeclarantePrecoSugerido {
    std::string CnpjCpf;
    std::string InscEstadual;
    std::string RazaoSocial;
    std::string Responsavel;
    std::string Telefone;
    std::string Email;
};

struct ProdutoPrecoSugerido {
    std::string Referencia;
    std::string Descricao;
    std::string EspecificacaoGeral;
    std::string Cest;
    std::string Ncm;
    std::string Ean;
    std::string Ean_Tributado;
    std::string Unidade;
    Currency PrecoSugerido;
    DateTime InicioVigenciaPrecoSugerido;
    DateTime FimVigenciaPrecoSugerido;
};

// The CNPJ (or CPF) as the file writes it: its digits, at most 14, padded
// with zeros on the left to 14.
std::string CnpjPrecoSugerido(const std::string& cnpjCpf);

// The document as one line, with `hoje` as its generation date. Every value
// is escaped for XML and a CDATA text never ends early.
std::string GerarXmlPrecoSugerido(const DeclarantePrecoSugerido& d, const std::vector<ProdutoPrecoSugerido>& produtos,
                                  DateTime hoje);

// "TabelaPrecoProdutos_Decreto_47466_2018_<CNPJ>_<yyyymm>_<yyyymmdd>_<hhnnss>.xml".
std::string NomeArquivoPrecoSugerido(const std::string& cnpjCpf, DateTime agora);

} // namespace qv::cadastro
