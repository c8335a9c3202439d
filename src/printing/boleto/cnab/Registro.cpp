#include "printing/boleto/cnab/Registro.h"

#include "platform/Text.h"

namespace qv::cnab {

namespace {

char semAcento(char32_t c) {
    static constexpr std::u32string_view de = U"ÀÁÂÃÄÅàáâãäåÇçÈÉÊËèéêëÌÍÎÏìíîïÑñÒÓÔÕÖòóôõöÙÚÛÜùúûüÝýÿ";
    static constexpr std::string_view para = "AAAAAAAAAAAACCEEEEEEEEIIIIIIIINNOOOOOOOOOOUUUUUUUUYYY";
    const auto i = de.find(c);
    return i == std::u32string_view::npos ? ' ' : para[i];
}

std::string posicoes(int de, int ate) {
    return std::to_string(de) + " a " + std::to_string(ate);
}

} // namespace

std::string textoArquivo(std::string_view utf8) {
    std::string s;
    for (char32_t c : text::toUtf32(utf8)) {
        if (c >= 'a' && c <= 'z')
            s += static_cast<char>(c - 'a' + 'A');
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            s += static_cast<char>(c);
        else if (c < 0x80)
            s += std::string_view(" .,-/&()").find(static_cast<char>(c)) != std::string_view::npos
                     ? static_cast<char>(c)
                     : ' ';
        else
            s += semAcento(c);
    }
    return s;
}

void Registro::por(int de, int ate, const std::string& campo) {
    linha_.replace(static_cast<std::size_t>(de - 1), static_cast<std::size_t>(ate - de + 1), campo);
}

void Registro::alfa(int de, int ate, std::string_view texto) {
    const auto largura = static_cast<std::size_t>(ate - de + 1);
    std::string t = textoArquivo(texto);
    if (t.size() > largura)
        t.resize(largura);
    por(de, ate, text::padRight(t, largura));
}

void Registro::numero(int de, int ate, std::string_view digitos, std::string_view oQue) {
    const auto largura = static_cast<std::size_t>(ate - de + 1);
    const std::string d = text::digitsOnly(digitos);
    if (d.size() != text::trim(digitos).size())
        throw Recusa(std::string(oQue) + " \"" + text::trim(digitos) + "\" deve ter só algarismos.");
    // Leading zeros add nothing: "000123" fits a field of 3.
    std::string sig = d.substr(std::min(d.find_first_not_of('0'), d.size()));
    if (sig.size() > largura)
        throw Recusa(std::string(oQue) + " \"" + d + "\" não cabe nas " + std::to_string(largura) +
                     " posições do arquivo (" + posicoes(de, ate) + ").");
    por(de, ate, text::padLeft(sig, largura, '0'));
}

void Registro::numero(int de, int ate, std::int64_t n, std::string_view oQue) {
    if (n < 0)
        throw Recusa(std::string(oQue) + " não pode ser negativo.");
    numero(de, ate, std::to_string(n), oQue);
}

void Registro::valor(int de, int ate, Currency c, std::string_view oQue) {
    if (c < Currency())
        throw Recusa(std::string(oQue) + " não pode ser negativo.");
    // Cents, half away from zero from the four decimals.
    numero(de, ate, (c.raw() + 50) / 100, oQue);
}

void Registro::data(int de, int ate, DateTime d) {
    if (d.isZero()) {
        zeros(de, ate);
        return;
    }
    por(de, ate, d.format(ate - de + 1 == 8 ? "ddmmyyyy" : "ddmmyy"));
}

void Registro::zeros(int de, int ate) {
    por(de, ate, std::string(static_cast<std::size_t>(ate - de + 1), '0'));
}

std::string_view Leitura::campo(int de, int ate) const {
    return linha_.substr(static_cast<std::size_t>(de - 1), static_cast<std::size_t>(ate - de + 1));
}

std::string Leitura::texto(int de, int ate) const {
    return text::trim(campo(de, ate));
}

void Leitura::recusar(int de, int ate, std::string_view oQue) const {
    throw Recusa("Linha " + std::to_string(numero_) + ", posições " + posicoes(de, ate) + " (" + std::string(oQue) +
                 "): \"" + std::string(campo(de, ate)) + "\" não é um valor válido.");
}

std::int64_t Leitura::numero(int de, int ate, std::string_view oQue) const {
    const std::string_view c = campo(de, ate);
    if (c.empty() || c.size() > 18 || c.find_first_not_of("0123456789") != std::string_view::npos)
        recusar(de, ate, oQue);
    return std::stoll(std::string(c));
}

Currency Leitura::valor(int de, int ate, std::string_view oQue) const {
    return Currency::fromRaw(numero(de, ate, oQue) * 100);
}

DateTime Leitura::data(int de, int ate, std::string_view oQue) const {
    const std::int64_t n = numero(de, ate, oQue);
    if (n == 0)
        return DateTime();
    const std::string c(campo(de, ate));
    const int dia = std::stoi(c.substr(0, 2)), mes = std::stoi(c.substr(2, 2));
    int ano = std::stoi(c.substr(4));
    if (c.size() == 6)
        ano += ano < 80 ? 2000 : 1900;
    const auto d = DateTime::fromDate(ano, mes, dia);
    if (!d)
        recusar(de, ate, oQue);
    return *d;
}

} // namespace qv::cnab
