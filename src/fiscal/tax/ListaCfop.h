#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// A CFOP row of the company as the fiscal data page lists it.
struct CfopCadastrado {
    std::int64_t Referencia = 0;
    std::string Codigo; // "9.999-9"
    std::string Descricao;
    std::string Modelo;
    std::string Serie;
    std::string TipoNotaFiscal; // the NF types it serves, each followed by ";"
    std::string Status;
    std::string Prioridade;
    std::int64_t Tributacao_Ref = 0;
};

// What decides which rows a document may use.
struct FiltroCfop {
    std::string tipoNotaFiscal; // "Venda", "Compra", "Devolução", "Transferência"
    std::string tipoRegistro;   // "C" or "D"
    std::string modeloNF;
    std::string serieNF; // empty: any series
    std::string ufEmitente;
    std::string ufDestinatario; // empty: direction unknown, not filtered
    std::string presencaConsumidor;
};

struct ListaCfop {
    std::vector<std::string> entradas;         // "9.999-9 - " + the first 70 characters of the description
    std::vector<const CfopCadastrado*> linhas; // the row of each entry
    std::string prioridade;                    // code of the first listed row marked as priority
};

// The CFOP rows a document may use, in table order.
ListaCfop PreencherCbxCfop(const std::vector<CfopCadastrado>& cfops, const FiltroCfop& filtro);

} // namespace qv
