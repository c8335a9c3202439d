#pragma once

// The fiscal document of a sale at the point of sale, and the rules the
// NFC-e engine follows for it. The checkout saves the sale first; from then
// on the customer has paid, so nothing below deletes the sale record.
//
// State        | Entered by                              | On disk (NFe folder)          | On the back end
// -------------|-----------------------------------------|-------------------------------|------------------------------------------
// Gravada      | sale saved (RegistroCompleto), after    | nothing                       | record + NF header, number allocated by
//              | its discount, freight and expenses are  |                               | the back end in the save (monotonic per
//              | spread over the lines and the lines are |                               | series, never reused); nothing at all
//              | taxed from their products and rules     |                               | when a product, its rule's row for the
//              |                                         |                               | state or a line's CFOP is missing, or
//              |                                         |                               | the lines cannot take the discount
// Montada      | NFC-e built from the sale               | nothing                       | AtualizarChaveProtoc: key, empty protocol
// Assinada     | signed with QR, schema-validated        | signed XML, written atomically| "Emitir_NFE", "Assinada_NFE" rows
//              |                                         | + a copy in EmEnvio (below)   |
// Pendente     | sent; answer 103/204/539, time-out      | signed XML kept               | "Pendente_NFE" row, status "Pendente";
//              | after sending, or a possible delivery   |                               | followed by a protocol query, never by
//              | (queried at once); 104 without a        |                               | voiding; the sale is re-issued offline
//              | protocol or 656 (not queried)           |                               | under a new number
// Emitida      | 100/150 (direct, in a 104 lot, or from  | nfeProc XML                   | "Retorno_NFE" row, AtualizarChaveProtoc
//              | the query after Pendente)               |                               | with protocol, status "Emitida"
// Denegada     | 110/301/302/303                         | signed XML + protocol         | "Ret_NFE" row with the protocol, status
//              |                                         |                               | "Cancelada"; never reported as sold
// Rejeitada    | any other answer                        | signed XML kept               | "Ret_NFE" row, status "Rejeitada"; the
//              |                                         |                               | result says "not finished"
// OffLine      | connection refused before sending       | new signed XML, tpEmis 9      | new number from the back end (asked again
//              |                                         |                               | after a lost answer: the same number),
//              |                                         |                               | new key by AtualizarChaveProtoc,
//              |                                         |                               | "Emitir_NFE_OffLine"
// Cancelada    | cancellation 135/136/155, or refused    | event XML                     | "Retorno_Cancelamento", status "Cancelada"
//              | then query 101                          |                               |
// Inutilizada  | voiding 102/206/256/563                 | voiding XML                   | "Retorno_Inutilizacao", status
//              |                                         |                               | "Inutilizada", NF link cleared; the sale
//              |                                         |                               | record stays
//
// In flight (EmEnvio in the program folder, TDocumentosEmEnvio): from the
// signature until its outcome is stored, each document has a copy there.
// A stored outcome removes it; an offline document moves it to OffLine, and
// only then the pending attempt it replaced moves to Pendentes; an open
// outcome (Pendente, a back-end failure) keeps it. At start, before any sale,
// every copy left by a stop is settled (TProcessamentoNFCe::RetomarEmissao):
//   header found by key, offline  -> stored as issued again, moved to OffLine
//   header found by key, online   -> queried by key: authorised, denied or
//                                    cancelled is stored as such; 217 (SEFAZ
//                                    never got it) is sent again under the
//                                    same number and key, never renumbered;
//                                    no answer keeps the copy for next start
//   no header holds the key       -> an attempt the sale was re-issued over:
//                                    to Pendentes, after the offline ones
//
// Decided rules:
// - The signed XML is on disk before any result is returned or any receipt
//   prints, and stays until its outcome is stored on the back end.
// - A rejected or failed emission keeps the sale with a status saying so and
//   the result tells the caller it is not finished; the caller can always
//   leave a failing sale (abandon keeps the record flagged).
// - The pending and the substitute documents are found by key, never by
//   "number plus one".
// - tpAmb of the document is the service's environment (one setting).
// - indPag of each payment follows that payment: cash now is "a vista",
//   a later due date is "a prazo"; two methods paid now stay "a vista".

namespace qv::nfce {

enum class TEstadoDocumentoVenda {
    Gravada,
    Montada,
    Assinada,
    Pendente,
    Emitida,
    Denegada,
    Rejeitada,
    OffLine,
    Cancelada,
    Inutilizada
};

} // namespace qv::nfce
