#include "printing/boleto/Bancos.h"

#include "platform/Text.h"
#include "printing/boleto/CodigoBarras.h"

#include <algorithm>
#include <initializer_list>

namespace qv::boleto {

namespace {

std::string numeroBanco(const std::string& banco) {
    std::string d = text::digitsOnly(banco);
    d.erase(0, std::min(d.find_first_not_of('0'), d.size()));
    return d.size() >= 3 ? d : std::string(3 - d.size(), '0') + d;
}

Error erro(const DadosCobranca& dados, const std::string& mensagem) {
    return Error{0, "Boleto do banco " + numeroBanco(dados.banco) + ": " + mensagem};
}

// A number typed in the bank account: digits with optional separators, at
// most `largura` digits once leading zeros go; left-padded with zeros. Never
// cut: a cut account would send the money elsewhere.
Result<std::string> numero(const DadosCobranca& dados, const char* nome, const std::string& valor,
                           std::size_t largura) {
    const std::string t = text::trim(valor);
    for (char c : t)
        if (!((c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '.' || c == '/'))
            return erro(dados, std::string(nome) + " \"" + t + "\" deve ter só dígitos.");
    std::string d = text::digitsOnly(t);
    if (d.empty())
        return erro(dados, std::string("informe ") + nome + " na conta bancária.");
    d.erase(0, std::min(d.find_first_not_of('0'), d.size() - 1));
    if (d.size() > largura)
        return erro(dados, std::string(nome) + " \"" + t + "\" tem mais de " + std::to_string(largura) +
                               " dígitos.");
    return std::string(largura - d.size(), '0') + d;
}

// The sequence the back end gave: digits only, at most `largura` of them.
Result<std::string> sequencia(const DadosCobranca& dados, std::size_t largura) {
    const std::string t = text::trim(dados.nossoNumero);
    if (t.empty())
        return erro(dados, "título sem nosso número.");
    if (text::digitsOnly(t) != t)
        return erro(dados, "nosso número \"" + t + "\" deve ter só dígitos.");
    std::string d = t;
    d.erase(0, std::min(d.find_first_not_of('0'), d.size() - 1));
    if (d.size() > largura)
        return erro(dados, "nosso número \"" + t + "\" tem mais de " + std::to_string(largura) +
                               " dígitos, o máximo do leiaute do banco.");
    return std::string(largura - d.size(), '0') + d;
}

// Sum of the digits weighted 2, 3 … `pesoMaximo` from the right, restarting at 2.
int somaModulo11(std::string_view digitos, int pesoMaximo) {
    int soma = 0, peso = 2;
    for (auto it = digitos.rbegin(); it != digitos.rend(); ++it) {
        soma += (*it - '0') * peso;
        peso = peso == pesoMaximo ? 2 : peso + 1;
    }
    return soma;
}

// 11 minus the remainder; results above 9 become 0 (Caixa).
int modulo11Caixa(std::string_view digitos) {
    const int d = 11 - somaModulo11(digitos, 9) % 11;
    return d > 9 ? 0 : d;
}

std::string carteiraDigitos(const std::string& carteira, std::size_t largura) {
    std::string d = text::digitsOnly(carteira);
    d.erase(0, std::min(d.find_first_not_of('0'), d.size()));
    return d.size() > largura ? d : std::string(largura - d.size(), '0') + d;
}

// A wallet the bank numbers itself: digits only, at most `largura` of them.
bool soNumero(const std::string& carteira, std::size_t largura) {
    const std::string t = text::trim(carteira);
    return !t.empty() && text::digitsOnly(t) == t && carteiraDigitos(t, largura).size() == largura;
}

bool umaDe(const std::string& valor, std::initializer_list<const char*> lista) {
    return std::any_of(lista.begin(), lista.end(), [&](const char* c) { return valor == c; });
}

Error carteiraRecusada(const DadosCobranca& dados, const char* aceitas) {
    return erro(dados, "carteira \"" + text::trim(dados.carteira) + "\" não prevista no leiaute do banco (" +
                           aceitas + ").");
}

std::string comDigito(const std::string& numero, const std::string& digito) {
    const std::string d = text::trim(digito);
    return d.empty() ? numero : numero + "-" + d;
}

// ---- 001 Banco do Brasil ----------------------------------------------------

struct LeiauteBB {
    std::string convenio, sequencia, carteira;
};

Result<LeiauteBB> leiauteBB(const DadosCobranca& dados) {
    LeiauteBB l;
    l.carteira = carteiraDigitos(dados.carteira, 2);
    if (!umaDe(l.carteira, {"11", "12", "15", "16", "17", "18", "31", "51"}))
        return carteiraRecusada(dados, "11, 12, 15, 16, 17, 18, 31 ou 51");
    l.convenio = text::digitsOnly(dados.convenio);
    std::size_t largura = 0;
    switch (l.convenio.size()) {
    case 4: largura = 7; break;
    case 6: largura = 5; break;
    case 7: largura = 10; break;
    default:
        return erro(dados, "o convênio \"" + text::trim(dados.convenio) +
                               "\" deve ter 4, 6 ou 7 dígitos, como o banco o informa.");
    }
    auto s = sequencia(dados, largura);
    if (!s)
        return s.error();
    l.sequencia = *s;
    return l;
}

Result<NossoNumero> nossoNumeroBB(const DadosCobranca& dados) {
    auto l = leiauteBB(dados);
    if (!l)
        return l.error();
    NossoNumero n;
    n.numero = l->convenio + l->sequencia;
    if (l->convenio.size() != 7) {
        // Modulo 11, weights 9 to 2 from the right, the remainder itself: the
        // same digit as 11 minus the remainder with weights 2 to 9; 10 is "X".
        const int d = 11 - somaModulo11(n.numero, 9) % 11;
        n.digito = d == 10 ? "X" : d == 11 ? "0" : std::to_string(d);
    }
    n.impresso = comDigito(n.numero, n.digito);
    return n;
}

Result<std::string> campoLivreBB(const DadosCobranca& dados) {
    auto l = leiauteBB(dados);
    if (!l)
        return l.error();
    if (l->convenio.size() == 7)
        return "000000" + l->convenio + l->sequencia + l->carteira;
    auto agencia = numero(dados, "a agência", dados.agencia, 4);
    if (!agencia)
        return agencia.error();
    auto conta = numero(dados, "a conta", dados.conta, 8);
    if (!conta)
        return conta.error();
    return l->convenio + l->sequencia + *agencia + *conta + l->carteira;
}

// ---- 033 Santander ----------------------------------------------------------

Result<std::string> carteiraSantander(const DadosCobranca& dados) {
    const std::string c = carteiraDigitos(dados.carteira, 3);
    if (!umaDe(c, {"101", "102", "201"}))
        return carteiraRecusada(dados, "101, 102 ou 201");
    return c;
}

Result<NossoNumero> nossoNumeroSantander(const DadosCobranca& dados) {
    if (auto c = carteiraSantander(dados); !c)
        return c.error();
    auto s = sequencia(dados, 12);
    if (!s)
        return s.error();
    const int resto = somaModulo11(*s, 9) % 11;
    NossoNumero n;
    n.numero = *s;
    n.digito = std::to_string(resto <= 1 ? 0 : resto == 10 ? 1 : 11 - resto);
    n.impresso = comDigito(n.numero, n.digito);
    return n;
}

Result<std::string> campoLivreSantander(const DadosCobranca& dados) {
    auto n = nossoNumeroSantander(dados);
    if (!n)
        return n.error();
    auto codigo = numero(dados, "o código do beneficiário", dados.codigoCedente, 7);
    if (!codigo)
        return codigo.error();
    // "9" fixed, then the IOF digit, "0" for every wallet but insurers'.
    return "9" + *codigo + n->numero + n->digito + "0" + *carteiraSantander(dados);
}

// ---- 104 Caixa (SIGCB) -------------------------------------------------------

// 1 registered, 2 without registration; the slip names them RG and SR.
Result<char> modalidadeCaixa(const DadosCobranca& dados) {
    const std::string c = text::upper(text::trim(dados.carteira));
    if (umaDe(c, {"RG", "1", "01", "14"}))
        return '1';
    if (umaDe(c, {"SR", "2", "02", "24"}))
        return '2';
    return carteiraRecusada(dados, "RG registrada ou SR sem registro");
}

Result<std::string> codigoBeneficiarioCaixa(const DadosCobranca& dados) {
    return numero(dados, "o código do beneficiário",
                  text::trim(dados.codigoCedente).empty() ? dados.convenio : dados.codigoCedente, 6);
}

Result<NossoNumero> nossoNumeroCaixa(const DadosCobranca& dados) {
    auto modalidade = modalidadeCaixa(dados);
    if (!modalidade)
        return modalidade.error();
    auto s = sequencia(dados, 15);
    if (!s)
        return s.error();
    NossoNumero n;
    // Modality, "4" (issued by the beneficiary), then the 15-digit sequence.
    n.numero = std::string(1, *modalidade) + "4" + *s;
    n.digito = std::to_string(modulo11Caixa(n.numero));
    n.impresso = comDigito(n.numero, n.digito);
    return n;
}

Result<std::string> campoLivreCaixa(const DadosCobranca& dados) {
    auto n = nossoNumeroCaixa(dados);
    if (!n)
        return n.error();
    auto codigo = codigoBeneficiarioCaixa(dados);
    if (!codigo)
        return codigo.error();
    const std::string& nn = n->numero;
    const std::string sem = *codigo + std::to_string(modulo11Caixa(*codigo)) + nn.substr(2, 3) + nn[0] +
                            nn.substr(5, 3) + nn[1] + nn.substr(8, 9);
    return sem + std::to_string(modulo11Caixa(sem));
}

// ---- 237 Bradesco -----------------------------------------------------------

Result<std::string> carteiraBradesco(const DadosCobranca& dados) {
    if (!soNumero(dados.carteira, 2))
        return carteiraRecusada(dados, "o número de dois dígitos que o banco informa");
    return carteiraDigitos(dados.carteira, 2);
}

Result<NossoNumero> nossoNumeroBradesco(const DadosCobranca& dados) {
    auto carteira = carteiraBradesco(dados);
    if (!carteira)
        return carteira.error();
    auto s = sequencia(dados, 11);
    if (!s)
        return s.error();
    const int resto = somaModulo11(*carteira + *s, 7) % 11;
    NossoNumero n;
    n.numero = *s;
    n.digito = resto == 0 ? "0" : resto == 1 ? "P" : std::to_string(11 - resto);
    n.impresso = *carteira + "/" + comDigito(n.numero, n.digito);
    return n;
}

Result<std::string> campoLivreBradesco(const DadosCobranca& dados) {
    auto n = nossoNumeroBradesco(dados);
    if (!n)
        return n.error();
    auto agencia = numero(dados, "a agência", dados.agencia, 4);
    if (!agencia)
        return agencia.error();
    auto conta = numero(dados, "a conta", dados.conta, 7);
    if (!conta)
        return conta.error();
    return *agencia + *carteiraBradesco(dados) + n->numero + *conta + "0";
}

// ---- 341 Itaú ---------------------------------------------------------------

Result<std::string> carteiraItau(const DadosCobranca& dados) {
    if (!soNumero(dados.carteira, 3))
        return carteiraRecusada(dados, "o número de três dígitos que o banco informa");
    const std::string c = carteiraDigitos(dados.carteira, 3);
    // These wallets carry the beneficiary's own number and client code in a
    // different bar code layout, not built here.
    if (umaDe(c, {"106", "107", "122", "142", "143", "195", "196", "198"}))
        return erro(dados, "a carteira " + c + " usa um leiaute de código de barras que não vem com esta versão "
                                               "do programa; emita o boleto pelo banco.");
    return c;
}

struct ContaItau {
    std::string agencia, conta;
};

Result<ContaItau> contaItau(const DadosCobranca& dados) {
    auto agencia = numero(dados, "a agência", dados.agencia, 4);
    if (!agencia)
        return agencia.error();
    auto conta = numero(dados, "a conta", dados.conta, 5);
    if (!conta)
        return conta.error();
    return ContaItau{*agencia, *conta};
}

Result<NossoNumero> nossoNumeroItau(const DadosCobranca& dados) {
    auto carteira = carteiraItau(dados);
    if (!carteira)
        return carteira.error();
    auto s = sequencia(dados, 8);
    if (!s)
        return s.error();
    // Some wallets leave agency and account out of the check digit.
    std::string base = *carteira + *s;
    if (!umaDe(*carteira, {"126", "131", "146", "150", "168"})) {
        auto c = contaItau(dados);
        if (!c)
            return c.error();
        base = c->agencia + c->conta + base;
    }
    NossoNumero n;
    n.numero = *s;
    n.digito = std::to_string(digitoCampo(base));
    n.impresso = *carteira + "/" + comDigito(n.numero, n.digito);
    return n;
}

Result<std::string> campoLivreItau(const DadosCobranca& dados) {
    auto n = nossoNumeroItau(dados);
    if (!n)
        return n.error();
    auto c = contaItau(dados);
    if (!c)
        return c.error();
    return *carteiraItau(dados) + n->numero + n->digito + c->agencia + c->conta +
           std::to_string(digitoCampo(c->agencia + c->conta)) + "000";
}

// ---- 756 Sicoob -------------------------------------------------------------

// The account's wallet field carries the wallet (1 digit) and the modality
// (2 digits) together, "1/01" or "101": the bar code has room for both.
struct CarteiraSicoob {
    std::string carteira, modalidade;
};

Result<CarteiraSicoob> carteiraSicoob(const DadosCobranca& dados) {
    const std::string t = text::trim(dados.carteira);
    const std::string d = text::digitsOnly(t);
    bool separadores = true;
    for (char c : t)
        separadores = separadores && ((c >= '0' && c <= '9') || c == '/' || c == '-' || c == ' ');
    if (d.size() != 3 || !separadores)
        return erro(dados, "carteira \"" + t +
                               "\" deve trazer a carteira (1 dígito) e a modalidade (2 dígitos), por exemplo "
                               "1/01.");
    return CarteiraSicoob{d.substr(0, 1), d.substr(1)};
}

Result<NossoNumero> nossoNumeroSicoob(const DadosCobranca& dados) {
    if (auto c = carteiraSicoob(dados); !c)
        return c.error();
    auto s = sequencia(dados, 7);
    if (!s)
        return s.error();
    auto cooperativa = numero(dados, "a cooperativa (agência)", dados.agencia, 4);
    if (!cooperativa)
        return cooperativa.error();
    auto cliente = numero(dados, "o código do cliente", dados.codigoCedente, 10);
    if (!cliente)
        return cliente.error();
    // Cooperative, client and number weighted 3, 1, 9, 7 from the left.
    const std::string base = *cooperativa + *cliente + *s;
    int soma = 0;
    for (std::size_t i = 0; i < base.size(); ++i)
        soma += (base[i] - '0') * ("3197"[i % 4] - '0');
    const int resto = soma % 11;
    NossoNumero n;
    n.numero = *s;
    n.digito = std::to_string(resto <= 1 ? 0 : 11 - resto);
    n.impresso = comDigito(n.numero, n.digito);
    return n;
}

Result<std::string> campoLivreSicoob(const DadosCobranca& dados) {
    auto n = nossoNumeroSicoob(dados);
    if (!n)
        return n.error();
    auto cliente = numero(dados, "o código do cliente", dados.codigoCedente, 7);
    if (!cliente)
        return cliente.error();
    const CarteiraSicoob c = *carteiraSicoob(dados);
    // One boleto per installment: always the first (and only) parcel.
    return c.carteira + *numero(dados, "a cooperativa (agência)", dados.agencia, 4) + c.modalidade + *cliente +
           n->numero + n->digito + "001";
}

Error bancoSemRegras(const DadosCobranca& dados) {
    return Error{0, "O boleto do banco " + numeroBanco(dados.banco) +
                        " não vem com esta versão do programa; o boleto não pode ser impresso aqui. Emita-o pelo "
                        "banco."};
}

} // namespace

Result<NossoNumero> nossoNumero(const DadosCobranca& dados) {
    const std::string b = numeroBanco(dados.banco);
    if (b == "001")
        return nossoNumeroBB(dados);
    if (b == "033")
        return nossoNumeroSantander(dados);
    if (b == "104")
        return nossoNumeroCaixa(dados);
    if (b == "237")
        return nossoNumeroBradesco(dados);
    if (b == "341")
        return nossoNumeroItau(dados);
    if (b == "756")
        return nossoNumeroSicoob(dados);
    return bancoSemRegras(dados);
}

Result<std::string> campoLivre(const DadosCobranca& dados) {
    const std::string b = numeroBanco(dados.banco);
    if (b == "001")
        return campoLivreBB(dados);
    if (b == "033")
        return campoLivreSantander(dados);
    if (b == "104")
        return campoLivreCaixa(dados);
    if (b == "237")
        return campoLivreBradesco(dados);
    if (b == "341")
        return campoLivreItau(dados);
    if (b == "756")
        return campoLivreSicoob(dados);
    return bancoSemRegras(dados);
}

Result<std::string> agenciaCodigoBeneficiario(const DadosCobranca& dados) {
    const std::string b = numeroBanco(dados.banco);
    const std::string ag = text::trim(dados.agencia), dvAg = text::trim(dados.agenciaDigito);
    const std::string agencia = comDigito(ag, dvAg);
    if (b == "033" || b == "756")
        return agencia + " / " + text::trim(dados.codigoCedente);
    if (b == "104") {
        auto codigo = codigoBeneficiarioCaixa(dados);
        if (!codigo)
            return codigo.error();
        return agencia + " / " + *codigo + "-" + std::to_string(modulo11Caixa(*codigo));
    }
    if (b == "341") {
        auto c = contaItau(dados);
        if (!c)
            return c.error();
        return c->agencia + " / " + c->conta + "-" + std::to_string(digitoCampo(c->agencia + c->conta));
    }
    if (b == "001" || b == "237")
        return agencia + " / " + comDigito(text::trim(dados.conta), dados.contaDigito);
    return bancoSemRegras(dados);
}

std::string nomeDoBanco(const std::string& banco) {
    const std::string b = numeroBanco(banco);
    if (b == "001")
        return "Banco do Brasil";
    if (b == "033")
        return "Santander";
    if (b == "104")
        return "Caixa";
    if (b == "237")
        return "Bradesco";
    if (b == "341")
        return "Itaú";
    if (b == "756")
        return "Sicoob";
    return {};
}

std::string numeroComDigito(const std::string& banco) {
    const std::string b = numeroBanco(banco);
    // The banks' published compensation numbers.
    const std::pair<const char*, const char*> digitos[] = {
        {"001", "9"}, {"033", "7"}, {"104", "0"}, {"237", "2"}, {"341", "7"}, {"756", "0"}};
    for (const auto& [numero, digito] : digitos)
        if (b == numero)
            return b + "-" + digito;
    return b;
}

} // namespace qv::boleto
