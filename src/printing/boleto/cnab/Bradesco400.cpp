// Bradesco (237), CNAB 400 "Cobrança Bradesco": remittance records 0
// (header), 1 (title) and 9 (trailer), and the same three in the return.
// Source: Bradesco, "Manual de Procedimentos Operacionais para Troca de
// Arquivos – Cobrança Bradesco", nº 4008.524.0121, versão 08, 11/09/2013
// (copies at https://fdocumentos.tips/document/bradesco-cnab-400.html and
// https://epage.pub/doc/bradesco-remessa-e-retorno-cobrana-400-versao-08-p3mgjvjd3q).
#include "printing/boleto/cnab/Layouts.h"

#include "platform/Text.h"

namespace qv::cnab::detalhe {

namespace {

// Espécie do título, positions 148-149.
std::string especie(std::string_view sigla, std::string_view documento) {
    const std::string s = text::asciiUpper(text::trim(sigla));
    if (s.empty() || s == "DM")
        return "01";
    if (s == "NP")
        return "02";
    if (s == "RC")
        return "05";
    if (s == "DS")
        return "12";
    throw Recusa("O título " + std::string(documento) + " tem a espécie \"" + s +
                 "\", que o layout do banco 237 não tem aqui (use DM, DS, NP ou RC).");
}

Registro header(const Remessa& r) {
    const Beneficiario& b = r.beneficiario;
    Registro h(400);
    h.alfa(1, 1, "0");
    h.alfa(2, 2, "1");
    h.alfa(3, 9, "REMESSA");
    h.alfa(10, 11, "01");
    h.alfa(12, 26, "COBRANCA");
    if (text::digitsOnly(b.codigoEmpresa).empty())
        throw Recusa("Informe na conta bancária o código da empresa que o Bradesco deu (campo Código no Banco).");
    h.numero(27, 46, text::digitsOnly(b.codigoEmpresa), "O código da empresa no banco");
    h.alfa(47, 76, b.nome);
    h.alfa(77, 79, "237");
    h.alfa(80, 94, "BRADESCO");
    h.data(95, 100, r.geradaEm);
    h.alfa(109, 110, "MX");
    h.numero(111, 117, r.numero, "O número da remessa");
    h.numero(395, 400, 1, "O número do registro");
    return h;
}

Registro detalhe(const Remessa& r, const Titulo& t, int sequencia) {
    const Beneficiario& b = r.beneficiario;
    Registro d(400);
    d.alfa(1, 1, "1");
    d.zeros(2, 20); // automatic debit of the payer's account: not used
    // Identificação da Empresa Beneficiária: zero, wallet, agency, account and its digit.
    d.zeros(21, 21);
    d.numero(22, 24, text::digitsOnly(b.carteira), "A carteira");
    d.numero(25, 29, text::digitsOnly(b.agencia), "A agência");
    d.numero(30, 36, text::digitsOnly(b.conta), "A conta");
    d.alfa(37, 37, text::trim(b.contaDigito).empty() ? "0" : text::trim(b.contaDigito));
    d.alfa(38, 62, t.controle);
    d.zeros(63, 65);
    if (b.multaPercentual > Currency()) {
        d.alfa(66, 66, "2");
        d.valor(67, 70, b.multaPercentual, "O percentual de multa");
    } else {
        d.zeros(66, 70);
    }
    if (text::digitsOnly(t.nossoNumero).empty())
        throw Recusa("O título " + t.documento + " não tem nosso número.");
    d.numero(71, 81, t.nossoNumero, "O nosso número do título " + t.documento);
    if (text::trim(t.digito).size() != 1)
        throw Recusa("O título " + t.documento + " não tem o dígito do nosso número.");
    d.alfa(82, 82, text::trim(t.digito));
    d.zeros(83, 92);
    d.alfa(93, 93, "2"); // the company prints the slip
    d.alfa(106, 106, "2");
    d.alfa(109, 110, t.movimento == Movimento::Registrar ? "01" : "02");
    d.alfa(111, 120, t.documento);
    d.data(121, 126, t.vencimento);
    d.valor(127, 139, t.valor, "O valor do título " + t.documento);
    d.zeros(140, 147);
    d.alfa(148, 149, especie(t.especie, t.documento));
    d.alfa(150, 150, "N");
    d.data(151, 156, t.emissao);
    d.zeros(157, 160); // no instruction (protest) codes
    d.valor(161, 173, t.jurosDia, "Os juros por dia do título " + t.documento);
    d.zeros(174, 218); // no discount, IOF or rebate
    const int tipo = tipoInscricao(t.pagador.cnpjCpf, "O CPF/CNPJ do pagador do título " + t.documento);
    d.numero(219, 220, tipo, "O tipo de inscrição");
    d.numero(221, 234, text::digitsOnly(t.pagador.cnpjCpf), "O CPF/CNPJ do pagador");
    d.alfa(235, 274, t.pagador.nome);
    d.alfa(275, 314, t.pagador.endereco);
    const std::string cep = text::digitsOnly(t.pagador.cep);
    if (cep.size() != 8)
        throw Recusa("O pagador do título " + t.documento + " não tem CEP de 8 algarismos.");
    d.numero(327, 331, cep.substr(0, 5), "O CEP");
    d.numero(332, 334, cep.substr(5), "O sufixo do CEP");
    d.numero(395, 400, sequencia, "O número do registro");
    return d;
}

} // namespace

std::string remessaBradesco400(const Remessa& r) {
    std::vector<Registro> regs;
    regs.push_back(header(r));
    for (const Titulo& t : r.titulos)
        regs.push_back(detalhe(r, t, static_cast<int>(regs.size()) + 1));
    Registro trailer(400);
    trailer.alfa(1, 1, "9");
    trailer.numero(395, 400, static_cast<std::int64_t>(regs.size()) + 1, "O número do registro");
    regs.push_back(trailer);
    return arquivo(regs);
}

Retorno retornoBradesco400(const std::vector<std::string_view>& linhas) {
    Retorno ret;
    ret.banco = "237";
    ret.layout = Layout::Cnab400;
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const Leitura l(linhas[i], static_cast<int>(i) + 1);
        if (l.numero(395, 400, "número do registro") != static_cast<std::int64_t>(i) + 1)
            throw Recusa("Linha " + std::to_string(i + 1) +
                         ": o número do registro (posições 395 a 400) está fora de sequência.");
        const char tipo = linhas[i][0];
        if (i == 0) {
            if (l.campo(1, 9) != "02RETORNO" || l.campo(77, 79) != "237")
                throw Recusa("Linha 1: o arquivo não começa pelo registro de cabeçalho de retorno do banco 237.");
            continue;
        }
        if (tipo == '9') {
            if (i + 1 != linhas.size())
                throw Recusa("Linha " + std::to_string(i + 1) + ": há registros depois do registro final.");
            return ret;
        }
        if (tipo != '1')
            throw Recusa("Linha " + std::to_string(i + 1) + ": tipo de registro \"" + std::string(1, tipo) +
                         "\" que o layout não tem.");
        Ocorrencia o;
        o.linha = l.linha();
        o.agencia = l.texto(25, 29);
        o.conta = l.texto(30, 37);
        o.controle = l.texto(38, 62);
        o.nossoNumero = std::to_string(l.numero(71, 81, "nosso número"));
        o.codigo = l.texto(109, 110);
        // 06 liquidação normal, 15 liquidação em cartório, 17 liquidação após baixa.
        o.liquidacao = o.codigo == "06" || o.codigo == "15" || o.codigo == "17";
        o.data = l.data(111, 116, "data da ocorrência");
        o.valorTitulo = l.valor(153, 165, "valor do título");
        o.valorPago = l.valor(254, 266, "valor pago");
        o.juros = l.valor(267, 279, "juros de mora");
        o.credito = l.data(296, 301, "data do crédito");
        ret.ocorrencias.push_back(o);
    }
    throw Recusa("O arquivo retorno está incompleto: falta o registro final (tipo 9).");
}

} // namespace qv::cnab::detalhe
