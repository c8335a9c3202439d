#pragma once

// The fiscal document of a sale at the point of sale, and the rules the
// NFC-e engine follows for it. The checkout saves the sale first; from then
// on the customer has paid, so nothing below deletes the sale record.
//
// State        | Entered by                              | On disk (NFe folder)          | On the back end
// -------------|-----------------------------------------|-------------------------------|------------------------------------------
// Gravada      | sale saved (RegistroCompleto), after    | the sale's journal (EmEnvio/  | record + NF header, number allocated by
//              | its discount, freight and expenses are  | Vendas), written before the   | the back end in the save (monotonic per
//              | spread over the lines and the lines are | save and kept until the       | series, never reused; a number the client
//              | taxed from their products and rules     | sale's number is accounted    | sends is refused or taken past the
//              |                                         | for                           | counter); the save is known again by its
//              |                                         |                               | local reference across the station's
//              |                                         |                               | login sessions; nothing at all when a
//              |                                         |                               | product, its rule's row for the state or
//              |                                         |                               | a line's CFOP is missing, or the lines
//              |                                         |                               | cannot take the discount
// Montada      | NFC-e built from the sale               | nothing                       | AtualizarChaveProtoc: key, empty protocol
// Assinada     | signed with QR, schema-validated        | signed XML, written atomically| "Emitir_NFE", "Assinada_NFE" rows
//              |                                         | + a copy in EmEnvio (below)   |
// Pendente     | sent; answer 103/204/539, time-out      | signed XML kept               | "Pendente_NFE" row, status "Pendente";
//              | after sending, an answer with no SEFAZ  |                               | followed by a protocol query, never by
//              | status (HTTP 500, unreadable) or a      |                               | voiding; the sale is re-issued offline
//              | possible delivery (queried at once);    |                               | under a new number
//              | 104 without a protocol or 656 (not      |                               |
//              | queried)                                |                               |
// Emitida      | 100/150 (direct, in a 104 lot, or from  | nfeProc XML                   | "Retorno_NFE" row, AtualizarChaveProtoc
//              | the query after Pendente)               |                               | with protocol, status "Emitida"
// Denegada     | 110/301/302/303                         | signed XML + protocol         | "Ret_NFE" row with the protocol, status
//              |                                         |                               | "Cancelada"; never reported as sold
// Rejeitada    | any other answer                        | signed XML kept               | "Ret_NFE" row, status "Rejeitada"; the
//              |                                         |                               | result says "not finished"
// OffLine      | connection refused before sending, or   | new signed XML, tpEmis 9; the | new number from the back end (asked again
//              | pending                                 | attempt it replaces goes to   | after a lost answer: the same number),
//              |                                         | Pendentes with its substitute | then, once signed, the new key with the
//              |                                         | file (<key>-substituta.txt)   | replaced one in one write
//              |                                         |                               | (AtualizarChaveSubstituta),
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
// every copy left by a stop is settled (TProcessamentoNFCe::RetomarEmissao),
// offline documents first:
//   header found by key, offline  -> stored as issued again, moved to OffLine
//   offline, no header by key     -> stopped before the back end took its key
//                                    (an offline document is signed before
//                                    that): the header holding exactly its
//                                    number and series takes the key, then
//                                    as above
//   offline, header by number     -> that header's key (the pending one) is
//                                    kept as the one replaced
//   header found by key, online,  -> renumbered for an offline re-issue a
//   holding another number           stop cut short: the re-issue is made
//                                    from this document under the header's
//                                    number, then as an offline one; this
//                                    document becomes the pending one
//   header found by key, online   -> queried by key: authorised, denied or
//                                    cancelled is stored as such; 217 (SEFAZ
//                                    never got it) is sent again under the
//                                    same number and key, never renumbered;
//                                    no answer keeps the copy for next start
//   no header holds the key       -> an attempt the sale was re-issued over:
//                                    to Pendentes, after the offline ones,
//                                    with the substitute the back end names
//                                    (the header that keeps this key as the
//                                    one it replaced)
// Then every journalled sale (TVendaNFCe::Retomar): saved again (the back
// end finds the sale saved before, whatever the session), and when its
// header has no outcome and no document of its key is in flight or with the
// worker, issued now under its number (a rejection voids it): a stop between
// the save and the signature never leaves a sale without a document.
//
// Decided rules:
// - The signed XML is on disk before any result is returned or any receipt
//   prints, and stays until its outcome is stored on the back end.
// - A rejected or failed emission keeps the sale with a status saying so and
//   the result tells the caller it is not finished; the caller can always
//   leave a failing sale (abandon keeps the record flagged).
// - The pending and the substitute documents are found by key, never by
//   "number plus one": the substitute's key is kept beside the pending file
//   and with the sale's header on the back end.
// - An answer without a SEFAZ status, when the request may have reached
//   SEFAZ, is a possible delivery: queried before anything is re-issued.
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
