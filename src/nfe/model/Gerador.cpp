#include "nfe/model/Gerador.h"

#include "nfe/model/Auxiliar.h"
#include "nfe/model/GeradorFormato.h"
#include "platform/AtomicFile.h"
#include "platform/Text.h"

#include <algorithm>

namespace qv::nfe {

namespace {

// Items of a "|a|b|" list, split once per list text: this runs twice per group.
bool comecaComItem(std::string_view texto, const std::string& lista, TGerador::ItensDaLista& itens) {
    if (itens.fonte != lista) {
        itens.fonte = lista;
        itens.itens.clear();
        for (std::string_view resto = lista; !resto.empty();) {
            const auto barra = resto.find('|');
            if (const auto item = resto.substr(0, barra); !item.empty())
                itens.itens.emplace_back(item);
            if (barra == std::string_view::npos)
                break;
            resto.remove_prefix(barra + 1);
        }
    }
    if (texto.empty())
        return false;
    for (const std::string& item : itens.itens)
        if (item.front() == texto.front() && texto.starts_with(item))
            return true;
    return false;
}

constexpr std::string_view MsgNenhumValor = "Nenhum valor informado";
constexpr std::string_view MsgMenor = "Tamanho menor que o mínimo permitido";
constexpr std::string_view MsgMaior = "Tamanho maior que o máximo permitido";
constexpr std::string_view MsgInvalido = "Conteúdo inválido";

} // namespace

void TGerador::acrescentarIdentacao() {
    const int n = Opcoes.TamanhoIdentacao * Opcoes.NivelIdentacao;
    if (n > 0)
        ArquivoFormatoXML.append(static_cast<std::size_t>(n), ' ');
}

void TGerador::wAlerta(std::string_view ID, std::string_view TAG, std::string_view Descricao,
                       std::string_view Alerta) {
    if (text::trim(Alerta).empty())
        return;
    std::string s = Opcoes.FormatoAlerta;
    s = text::replaceAll(s, "%TAGNIVEL%", tagNivel_);
    s = text::replaceAll(s, "%TAG%", TAG);
    s = text::replaceAll(s, "%ID%", ID);
    s = text::replaceAll(s, "%MSG%", Alerta);
    s = text::replaceAll(s, "%DESCRICAO%", text::trim(Descricao));
    ListaDeAlertas.push_back(std::move(s));
}

void TGerador::wTexto(std::string_view Texto) {
    ArquivoFormatoXML += Texto;
}

void TGerador::wGrupo(std::string_view TAG, std::string_view ID, bool Identar) {
    const bool fechando = TAG.starts_with('/');
    std::string& texto = grupo_;
    texto.clear();
    if (fechando)
        texto += '/';
    texto += Prefixo;
    texto += fechando ? TAG.substr(1) : TAG;
    const std::string_view nome = std::string_view(texto).substr(fechando ? 1 : 0);

    gtNivel(ID);

    // An attribute (nItem of det, for instance) can fill a TXT field.
    if (!LayoutArquivoTXT.empty() &&
        (texto.find("=\"") != std::string::npos || texto.find("= \"") != std::string::npos)) {
        const auto branco = texto.find(' ');
        const auto igual = texto.find('=');
        const auto aspas1 = texto.find('"');
        const auto aspas2 = texto.find('"', aspas1 + 1);
        if (branco != std::string::npos && branco < igual && aspas2 != std::string::npos)
            gtCampo(text::trim(texto.substr(branco + 1, igual - branco - 1)),
                    texto.substr(aspas1 + 1, aspas2 - aspas1 - 1));
    }

    if (!comecaComItem(texto, IgnorarTagNivel, ignorarNivel_)) {
        if (!fechando) {
            tagNivel_ += '<';
            tagNivel_ += texto;
            tagNivel_ += '>';
        } else if (nome.starts_with("det")) {
            const auto p = tagNivel_.find("<det");
            if (p != std::string::npos)
                tagNivel_.erase(p);
        } else {
            std::string& marca = marca_;
            marca.clear();
            marca += '<';
            marca += nome;
            marca += '>';
            const auto p = tagNivel_.find(marca);
            if (p != std::string::npos)
                tagNivel_.erase(p, marca.size());
        }
    }

    // The level never goes below 0, so unbalanced calls cannot drift the output.
    auto descer = [this] {
        if (Opcoes.NivelIdentacao > 0)
            --Opcoes.NivelIdentacao;
    };
    if (Identar && fechando)
        descer();
    if (comecaComItem(texto, IgnorarTagIdentacao, ignorarIdentacao_))
        descer();

    std::string& xml = ArquivoFormatoXML;
    if (Opcoes.IdentarXML)
        acrescentarIdentacao();
    xml += '<';
    xml += texto;
    xml += '>';
    if (Opcoes.IdentarXML)
        xml.append("\r\n", 2);

    if (Identar && !fechando)
        ++Opcoes.NivelIdentacao;
}

void TGerador::wCampo(TfisTipoCampo Tipo, std::string_view ID_, std::string_view TAG_, int min, int max,
                      int ocorrencias, const TGeradorValor& valor, std::string_view Descricao,
                      bool ParseTextoXML, std::string_view Atributo_) {
    if (ocorrencias < 0)
        return;
    const std::string_view ID = text::trimmedView(ID_);
    std::string comPrefixo;
    std::string_view TAG = text::trimmedView(TAG_);
    if (!Prefixo.empty()) {
        comPrefixo.reserve(Prefixo.size() + TAG.size());
        comPrefixo += Prefixo;
        comPrefixo += TAG;
        TAG = comPrefixo;
    }
    const std::string_view atributo = text::trimmedView(Atributo_);

    const auto f = detail::FormatarCampo(Tipo, valor, min, max, ocorrencias, Opcoes, campo_);
    if (f.invalido)
        wAlerta(ID, TAG, Descricao, MsgInvalido);

    // Characters are counted only when the bytes leave the answer open:
    // a character takes one to four bytes.
    const std::size_t bytes = f.conteudo.size();
    const bool contar = bytes > static_cast<std::size_t>(std::max(max, 0)) ||
                        (min > 0 && (bytes + 3) / 4 < static_cast<std::size_t>(min));
    const auto tamanho = static_cast<int>(contar ? text::length(f.conteudo) : bytes);
    std::string_view alerta;
    if (ocorrencias == 1 && f.vazio && min > 0)
        alerta = MsgNenhumValor;
    else if (!f.conteudo.empty() && tamanho < min)
        alerta = MsgMenor;
    if (tamanho > max)
        alerta = MsgMaior;
    if (!alerta.empty()) {
        const std::string bruto = alerta != MsgNenhumValor ? valor.texto() : std::string();
        if (bruto.empty())
            wAlerta(ID, TAG, Descricao, alerta);
        else
            wAlerta(ID, TAG, Descricao, std::string(alerta) + " [" + bruto + "]");
    }

    if (Opcoes.SomenteValidar)
        return;

    if (!LayoutArquivoTXT.empty())
        gtCampo(TAG, f.vazio ? std::string_view() : f.conteudo);

    // Pieces are appended straight to the document: this runs for every leaf.
    std::string& xml = ArquivoFormatoXML;
    auto abrir = [&] {
        if (Opcoes.IdentarXML)
            acrescentarIdentacao();
        xml += '<';
        xml += TAG;
        if (!atributo.empty()) {
            xml += ' ';
            xml += atributo;
        }
    };
    auto fechar = [&] {
        xml.append("</", 2);
        xml += TAG;
        xml += '>';
    };
    auto fimDeLinha = [&] {
        if (Opcoes.IdentarXML)
            xml.append("\r\n", 2);
    };
    if (ocorrencias == 1 && f.vazio) {
        abrir();
        if (Opcoes.TagVaziaNoFormatoResumido) {
            xml.append("/>", 2);
        } else {
            xml += '>';
            fechar();
        }
        fimDeLinha();
    } else if (ocorrencias == 1 || !f.vazio) {
        abrir();
        xml += '>';
        if (ParseTextoXML)
            AcrescentarTextoXML(xml, Opcoes.RetirarEspacos, f.conteudo, Opcoes.RetirarAcentos, Opcoes.QuebraLinha,
                                true);
        else
            xml += f.conteudo;
        fechar();
        fimDeLinha();
    }
}

void TGerador::wCampoCNPJCPF(std::string_view ID1, std::string_view ID2, std::string_view CNPJCPF,
                             bool obrigatorio, bool PreencheZeros) {
    std::string d = text::digitsOnly(text::trim(CNPJCPF));
    auto n = d.size();
    const int ocorrencias = obrigatorio ? 1 : 0;
    if (n == 0 || n > 11) {
        if (PreencheZeros && (obrigatorio || n > 0) && n != 14) {
            d = text::padLeft(d, 14, '0');
            n = 14;
        }
        wCampo(TfisTipoCampo::tcStr, ID1, "CNPJ", 0, 14, ocorrencias, d);
        if (n > 0 && !CNPJValido(d))
            wAlerta(ID1, "CNPJ", "CNPJ", MsgInvalido);
    } else {
        if (PreencheZeros && n != 11) {
            d = text::padLeft(d, 11, '0');
            n = 11;
        }
        wCampo(TfisTipoCampo::tcStr, ID2, "CPF", 0, 11, ocorrencias, d);
        if (!CPFValido(d))
            wAlerta(ID2, "CPF", "CPF", MsgInvalido);
    }
    if (n != 0 && n != 11 && n != 14)
        wAlerta(std::string(ID1) + "-" + std::string(ID2), "CNPJ-CPF", "CNPJ/CPF", MsgInvalido);
}

void TGerador::wCampoCNPJ(std::string_view ID, std::string_view CNPJ, int cPais, bool obrigatorio) {
    if (cPais != 1058) {
        wCampo(TfisTipoCampo::tcStr, ID, "CNPJ", 0, 0, 1, "");
        return;
    }
    wCampo(TfisTipoCampo::tcEsp, ID, "CNPJ", 14, 14, obrigatorio ? 1 : 0, CNPJ, "CNPJ(MF)");
    if (!text::trim(CNPJ).empty() && !CNPJValido(CNPJ))
        wAlerta(ID, "CNPJ", "CNPJ(MF)", MsgInvalido);
}

void TGerador::wCampoCPF(std::string_view ID, std::string_view CPF, int cPais, bool obrigatorio) {
    if (cPais != 1058) {
        wCampo(TfisTipoCampo::tcStr, ID, "CPF", 0, 0, 1, "");
        return;
    }
    wCampo(TfisTipoCampo::tcEsp, ID, "CPF", 11, 11, obrigatorio ? 1 : 0, CPF, "CPF");
    if (!text::trim(CPF).empty() && !CPFValido(CPF))
        wAlerta(ID, "CPF", "CPF", MsgInvalido);
}

bool TGerador::SalvarArquivo(const std::filesystem::path& CaminhoArquivo,
                             TfisFormatoGravacao FormatoGravacao) const {
    std::string conteudo =
        FormatoGravacao == TfisFormatoGravacao::fgTXT ? ArquivoFormatoTXT : ArquivoFormatoXML;
    if (!text::endsWith(conteudo, "\n"))
        conteudo += "\r\n";
    try {
        writeFileAtomically(CaminhoArquivo, conteudo);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace qv::nfe
