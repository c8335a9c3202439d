#pragma once

#include "platform/Currency.h"

#include <cstdint>

#include "data/modules/TDmEntidade.h"
#include "data/modules/TPermissoes.h"

// Users, their per-screen rights, the screens that carry rights, and the
// start page's figures.
namespace qv {

class TDmUsuario : public TDmCadastroPadrao {
public:
    TDmUsuario();
    // False when another user already has the e-mail (the server answers 500).
    bool ValidarEmailUsuario(std::int32_t Usuario_Ref, const std::string& Email);
};

class TDmPermissaoUsuario : public TDmCadastroPadrao {
public:
    TDmPermissaoUsuario();

    Dataset* DsFormulario = nullptr; // the screens, slot 2
    Dataset* DsUsuario = nullptr;    // the rights rows of one user, slot 1

    bool PreencherPermissaoUsuarioFormulario(const std::string& Usuario);
    // Missing data grants the right.
    TPermissoes BuscarPermissao(const std::string& Form, const std::string& Usuario);
};

class TDmPermissaoFormulario : public TDmCadastroPadrao {
public:
    TDmPermissaoFormulario();
};

class TDmInicio : public TDmEntidade {
public:
    TDmInicio();
    bool BuscarDashBoard(const std::string& Filtro, Callback FuncaoSucessoBusca = {},
                         Callback FuncaoErroBusca = {});
    // The sum of Valor over the rows whose Descricao is exactly `Descricao`.
    double RetornoDashBoard(const std::string& Descricao);
    // The same sum kept exact, for the money the page shows.
    Currency RetornoDashBoardValor(const std::string& Descricao);
};

} // namespace qv
