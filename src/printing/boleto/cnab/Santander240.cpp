// Santander (033), CNAB 240 "Cobrança", the bank's version of the FEBRABAN
// layout: file header, batch header, segments P and Q, batch and file
// trailers; the return's segments T and U.
// Source: Santander, "Cash Management – Produto Recebimentos – Layout de
// Arquivo Padrão 240 – Cobrança", versão 2.5, setembro/2014 (CNAB 240 –
// H7815), published with
// https://github.com/andersondanilo/CnabPHP/files/326097/Layout.Cobranca.240.-.092014.pdf
#include "printing/boleto/cnab/Layouts.h"

#include "platform/Text.h"

namespace qv::cnab::detalhe {

namespace {

constexpr const char* kBanco = "033";

// Espécie do título, positions 107-108 of segment P.
std::string especieSantander240(std::string_view sigla, std::string_view documento) {
    const std::string s = text::asciiUpper(text::trim(sigla));
    if (s.empty() || s == "DM")
        return "02";
    if (s == "DS")
        return "04";
    if (s == "NP")
        return "12";
    if (s == "RC")
        return "17";
    throw Recusa("O título " + std::string(documento) + " tem a espécie \"" + s +
                 "\", que o layout do banco 033 não tem aqui (use DM, DS, NP ou RC).");
}

// Tipo de cobrança (segment P, position 58), by the wallet.
std::string tipoCobranca(std::string_view carteira) {
    const std::string c = text::digitsOnly(carteira);
    if (c == "101")
        return "5"; // simples, rápida com registro
    if (c == "201")
        return "6"; // caucionada, rápida com registro
    throw Recusa("A carteira \"" + std::string(text::trim(carteira)) +
                 "\" do banco 033 não tem arquivo remessa aqui (use 101 ou 201).");
}

std::string transmissao(const Beneficiario& b) {
    const std::string c = text::digitsOnly(b.codigoTransmissao);
    if (c.size() != 15)
        throw Recusa("Informe na conta bancária o código de transmissão de 15 algarismos que o Santander deu para o "
                     "CNAB 240.");
    return c;
}

Registro inicio(int lote, char tipo) {
    Registro r(240);
    r.alfa(1, 3, kBanco);
    r.numero(4, 7, lote, "O lote");
    r.alfa(8, 8, std::string(1, tipo));
    return r;
}

Registro headerArquivo(const Remessa& r) {
    const Beneficiario& b = r.beneficiario;
    Registro h = inicio(0, '0');
    h.numero(17, 17, tipoInscricao(b.cnpjCpf, "O CNPJ/CPF da empresa") == 2 ? 2 : 1, "O tipo de inscrição");
    h.numero(18, 32, text::digitsOnly(b.cnpjCpf), "O CNPJ/CPF da empresa");
    h.numero(33, 47, transmissao(b), "O código de transmissão");
    h.alfa(73, 102, b.nome);
    h.alfa(103, 132, "BANCO SANTANDER");
    h.alfa(143, 143, "1");
    h.data(144, 151, r.geradaEm);
    h.numero(158, 163, r.numero, "O número da remessa");
    h.alfa(164, 166, "040");
    return h;
}

Registro headerLote(const Remessa& r) {
    const Beneficiario& b = r.beneficiario;
    Registro h = inicio(1, '1');
    h.alfa(9, 9, "R");
    h.alfa(10, 11, "01");
    h.alfa(14, 16, "030");
    h.numero(18, 18, tipoInscricao(b.cnpjCpf, "O CNPJ/CPF da empresa") == 2 ? 2 : 1, "O tipo de inscrição");
    h.numero(19, 33, text::digitsOnly(b.cnpjCpf), "O CNPJ/CPF da empresa");
    h.numero(54, 68, transmissao(b), "O código de transmissão");
    h.alfa(74, 103, b.nome);
    h.numero(184, 191, r.numero, "O número da remessa");
    h.data(192, 199, r.geradaEm);
    return h;
}

Registro segmento(char letra, int sequencia, const Titulo& t) {
    Registro s = inicio(1, '3');
    s.numero(9, 13, sequencia, "O número do registro no lote");
    s.alfa(14, 14, std::string(1, letra));
    s.alfa(16, 17, t.movimento == Movimento::Registrar ? "01" : "02");
    return s;
}

std::string digito(std::string_view d) {
    const std::string t = text::trim(d);
    return t.empty() ? "0" : t;
}

Registro segmentoP(const Remessa& r, const Titulo& t, int sequencia) {
    const Beneficiario& b = r.beneficiario;
    Registro p = segmento('P', sequencia, t);
    p.numero(18, 21, text::digitsOnly(b.agencia), "A agência");
    p.alfa(22, 22, digito(b.agenciaDigito));
    p.numero(23, 31, text::digitsOnly(b.conta), "A conta");
    p.alfa(32, 32, digito(b.contaDigito));
    // Conta cobrança: the same account.
    p.numero(33, 41, text::digitsOnly(b.conta), "A conta");
    p.alfa(42, 42, digito(b.contaDigito));
    if (text::digitsOnly(t.nossoNumero).empty())
        throw Recusa("O título " + t.documento + " não tem nosso número.");
    p.numero(45, 56, t.nossoNumero, "O nosso número do título " + t.documento);
    if (text::digitsOnly(t.digito).size() != 1)
        throw Recusa("O título " + t.documento + " não tem o dígito do nosso número.");
    p.numero(57, 57, t.digito, "O dígito do nosso número");
    p.alfa(58, 58, tipoCobranca(b.carteira));
    p.alfa(59, 59, "1"); // registered
    p.alfa(60, 60, "1"); // traditional
    p.alfa(63, 77, t.documento);
    p.data(78, 85, t.vencimento);
    p.valor(86, 100, t.valor, "O valor do título " + t.documento);
    p.zeros(101, 105);
    p.alfa(107, 108, especieSantander240(t.especie, t.documento));
    p.alfa(109, 109, "N");
    p.data(110, 117, t.emissao);
    if (t.jurosDia > Currency()) {
        p.alfa(118, 118, "1"); // value per day
        p.data(119, 126, t.dataJuros);
    } else {
        p.alfa(118, 118, "3"); // none
        p.zeros(119, 126);
    }
    p.valor(127, 141, t.jurosDia, "Os juros por dia do título " + t.documento);
    p.zeros(142, 195); // no discount, IOF or rebate
    p.alfa(196, 220, t.controle);
    p.alfa(221, 221, "0"); // no protest
    p.zeros(222, 223);
    p.alfa(224, 224, "3"); // drop as the beneficiary's profile at the bank says
    p.zeros(225, 229);
    return p;
}

Registro segmentoQ(const Titulo& t, int sequencia) {
    Registro q = segmento('Q', sequencia, t);
    const int tipo = tipoInscricao(t.pagador.cnpjCpf, "O CPF/CNPJ do pagador do título " + t.documento);
    q.numero(18, 18, tipo, "O tipo de inscrição");
    q.numero(19, 33, text::digitsOnly(t.pagador.cnpjCpf), "O CPF/CNPJ do pagador");
    q.alfa(34, 73, t.pagador.nome);
    q.alfa(74, 113, t.pagador.endereco);
    q.alfa(114, 128, t.pagador.bairro);
    const std::string cep = text::digitsOnly(t.pagador.cep);
    if (cep.size() != 8)
        throw Recusa("O pagador do título " + t.documento + " não tem CEP de 8 algarismos.");
    q.numero(129, 133, cep.substr(0, 5), "O CEP");
    q.numero(134, 136, cep.substr(5), "O sufixo do CEP");
    q.alfa(137, 151, t.pagador.cidade);
    q.alfa(152, 153, t.pagador.uf);
    q.zeros(154, 169); // no guarantor
    q.zeros(210, 221); // not a booklet
    return q;
}

} // namespace

std::string remessaSantander240(const Remessa& r) {
    std::vector<Registro> regs;
    regs.push_back(headerArquivo(r));
    regs.push_back(headerLote(r));
    int sequencia = 0;
    for (const Titulo& t : r.titulos) {
        regs.push_back(segmentoP(r, t, ++sequencia));
        regs.push_back(segmentoQ(t, ++sequencia));
    }
    Registro trailerLote = inicio(1, '5');
    trailerLote.numero(18, 23, sequencia + 2, "A quantidade de registros do lote");
    regs.push_back(trailerLote);
    Registro trailer = inicio(9999, '9');
    trailer.numero(18, 23, 1, "A quantidade de lotes");
    trailer.numero(24, 29, static_cast<std::int64_t>(regs.size()) + 1, "A quantidade de registros");
    regs.push_back(trailer);
    return arquivo(regs);
}

Retorno retornoSantander240(const std::vector<std::string_view>& linhas) {
    Retorno ret;
    ret.banco = kBanco;
    ret.layout = Layout::Cnab240;
    const Ocorrencia* pendente = nullptr; // a segment T waiting for its U
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const Leitura l(linhas[i], static_cast<int>(i) + 1);
        const std::string linha = std::to_string(i + 1);
        if (l.campo(1, 3) != kBanco)
            throw Recusa("Linha " + linha + ": o registro não é do banco 033.");
        const char tipo = linhas[i][7];
        if (i == 0) {
            if (tipo != '0' || l.campo(143, 143) != "2")
                throw Recusa("Linha 1: o arquivo não começa pelo cabeçalho de arquivo retorno.");
            continue;
        }
        if (tipo == '9') {
            if (i + 1 != linhas.size())
                throw Recusa("Linha " + linha + ": há registros depois do registro final.");
            if (pendente)
                throw Recusa("Linha " + std::to_string(pendente->linha) + ": segmento T sem o segmento U.");
            const std::int64_t registros = l.numero(24, 29, "quantidade de registros");
            if (registros != static_cast<std::int64_t>(linhas.size()))
                throw Recusa("O arquivo retorno está incompleto: o registro final conta " + std::to_string(registros) +
                             " registros e o arquivo tem " + std::to_string(linhas.size()) + ".");
            return ret;
        }
        if (tipo == '1' || tipo == '5')
            continue;
        if (tipo != '3')
            throw Recusa("Linha " + linha + ": tipo de registro \"" + std::string(1, tipo) + "\" que o layout não tem.");
        const char seg = linhas[i][13];
        if (seg == 'T') {
            if (pendente)
                throw Recusa("Linha " + std::to_string(pendente->linha) + ": segmento T sem o segmento U.");
            Ocorrencia o;
            o.linha = l.linha();
            o.codigo = l.texto(16, 17);
            // 06 liquidação, 17 liquidação após baixa ou de título não registrado.
            o.liquidacao = o.codigo == "06" || o.codigo == "17";
            o.agencia = l.texto(18, 22);
            o.conta = l.texto(23, 32);
            o.nossoNumero = std::to_string(l.numero(41, 52, "nosso número"));
            o.valorTitulo = l.valor(78, 92, "valor nominal");
            o.controle = l.texto(101, 125);
            ret.ocorrencias.push_back(o);
            pendente = &ret.ocorrencias.back();
        } else if (seg == 'U') {
            if (!pendente)
                throw Recusa("Linha " + linha + ": segmento U sem o segmento T antes.");
            Ocorrencia& o = ret.ocorrencias.back();
            o.juros = l.valor(18, 32, "juros, multa e encargos");
            o.valorPago = l.valor(78, 92, "valor pago");
            o.data = l.data(138, 145, "data da ocorrência");
            o.credito = l.data(146, 153, "data do crédito");
            pendente = nullptr;
        } else {
            throw Recusa("Linha " + linha + ": segmento \"" + std::string(1, seg) + "\" que o retorno não tem.");
        }
    }
    throw Recusa("O arquivo retorno está incompleto: falta o registro final (trailer de arquivo).");
}

} // namespace qv::cnab::detalhe
