#pragma once

#include <juce_opengl/juce_opengl.h>

/** Where a uniform setter sends its values: the shader program being activated, or a recording
    stand-in in tests. Every call looks the uniform up by its exact name. */
class UniformSink
{
public:
    virtual ~UniformSink() = default;
    virtual void set (const char* name, float a) = 0;
    virtual void set (const char* name, float a, float b) = 0;
    virtual void set (const char* name, float a, float b, float c) = 0;
    virtual void set (const char* name, float a, float b, float c, float d) = 0;
};

/** Sends to a compiled program; a name the program lacks does nothing. Render thread. */
class ProgramUniformSink final : public UniformSink
{
public:
    explicit ProgramUniformSink (juce::OpenGLShaderProgram& p) noexcept : program (p) {}
    void set (const char* name, float a) override { program.setUniform (name, a); }
    void set (const char* name, float a, float b) override { program.setUniform (name, a, b); }
    void set (const char* name, float a, float b, float c) override
    {
        program.setUniform (name, a, b, c);
    }
    void set (const char* name, float a, float b, float c, float d) override
    {
        program.setUniform (name, a, b, c, d);
    }

private:
    juce::OpenGLShaderProgram& program;
};
